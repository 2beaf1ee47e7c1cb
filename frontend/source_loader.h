// Where source text comes from: the disk for the programs, memory for the
// fuzz target and tests.
#pragma once

#include <string>

namespace txm::frontend {

class SourceLoader {
 public:
  virtual ~SourceLoader() = default;
  // False when the file cannot be read; why then holds the reason when
  // there is one to tell beyond that ("a directory"), else stays empty.
  virtual bool load(const std::string& path, std::string& content, std::string& why) = 0;
};

// Regular files only, of at most kMaxSourceBytes: a device, a FIFO or a
// directory would hang the parser, grow it without bound or read as empty.
class DiskLoader : public SourceLoader {
 public:
  static constexpr size_t kMaxSourceBytes = size_t{64} << 20;
  bool load(const std::string& path, std::string& content, std::string& why) override;
};

}  // namespace txm::frontend
