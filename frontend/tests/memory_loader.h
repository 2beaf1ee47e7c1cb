// Sources held in memory, for tests that need no files.
#pragma once

#include <map>
#include <string>

#include "frontend/lexer.h"

namespace txm::frontend::tests {

class MemoryLoader : public SourceLoader {
 public:
  std::map<std::string, std::string> files;
  bool load(const std::string& path, std::string& content, std::string&) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    content = it->second;
    return true;
  }
};

}  // namespace txm::frontend::tests
