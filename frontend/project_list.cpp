/*
 * Reads and extends the list of source names that parse fills and Merrow walks. Order in the file
 * is the order of the names.
 */
#include "frontend/project_list.h"

#include <fstream>

#include "frontend/source_loader.h"

namespace txm::frontend {

// Appends to names without clearing it. Empty lines are skipped and a last line without a newline
// still counts.
bool read_project_list(const std::string& path, std::vector<std::string>& names) {
  std::string text, why;
  DiskLoader disk;
  if (!disk.load(path, text, why)) return false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(pos, e - pos);
    pos = e + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return true;
}

bool add_to_project_list(const std::string& path, const std::string& name) {
  std::vector<std::string> names;
  std::string text, why;
  DiskLoader disk;
  // An empty why also covers a list that does not exist yet, which the append below creates.
  if (!disk.load(path, text, why) && !why.empty()) return false;  // a directory, a device, too large
  read_project_list(path, names);
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << name << '\n';
  return static_cast<bool>(out);
}

}  // namespace txm::frontend
