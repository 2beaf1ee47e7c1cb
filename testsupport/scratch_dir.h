// A fresh directory under the system temporary directory, removed with all
// it holds on destruction. Made the current directory on request; the old
// one comes back on destruction.
#pragma once

#include <string>

namespace txm::testsupport {

class ScratchDir {
 public:
  enum Mode { stay, enter };
  explicit ScratchDir(Mode mode = stay);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The name taken inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string old_cwd_;  // empty unless entered
};

}  // namespace txm::testsupport
