#include "progdb/file_probe.h"

#include <cstdio>

namespace txm::progdb {

bool file_readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace txm::progdb
