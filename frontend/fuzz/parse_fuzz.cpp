// libFuzzer target: any bytes as a source file (and as the file it may
// include) through the lexer, the parser, the work-file format and the
// linker. Every input must end in a model or a FrontError.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frontend/dep_format.h"
#include "frontend/error.h"
#include "frontend/file_parser.h"
#include "frontend/linker.h"

namespace {

class BytesLoader : public txm::frontend::SourceLoader {
 public:
  explicit BytesLoader(std::string text) : text_(std::move(text)) {}
  bool load(const std::string& path, std::string& content, std::string&) override {
    if (path != "a.for" && path != "inc.h") return false;
    content = path == "a.for" ? text_ : text_.substr(text_.size() / 2);
    return true;
  }

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BytesLoader loader(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> warnings;
  try {
    txm::frontend::FileModel model = txm::frontend::parse_source("a.for", loader, warnings);
    std::string dep = txm::frontend::write_dep(model);
    std::deque<txm::frontend::FileModel> files;
    files.push_back(txm::frontend::read_dep(dep, "a.dep"));
    if (txm::frontend::write_dep(files.back()) != dep) __builtin_trap();
    txm::frontend::link_program(files);
  } catch (const txm::frontend::FrontError&) {
  }
  // The work-file reader on the raw bytes too.
  try {
    txm::frontend::read_dep(std::string(reinterpret_cast<const char*>(data), size), "a.dep");
  } catch (const txm::frontend::FrontError&) {
  }
  return 0;
}
