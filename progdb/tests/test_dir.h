// A fresh temporary directory per test, made the current directory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace txm_test {

// The current directory belongs to the whole process, so objects must end in the reverse order of
// their making. Copies are deleted because two owners would remove the same directory.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "txm_test_XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable string.
    path_ = mkdtemp(tmpl.data());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    // With an error code these calls report failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

}  // namespace txm_test
