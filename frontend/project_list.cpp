#include "frontend/project_list.h"

#include <fstream>
#include <sstream>

namespace txm::frontend {

bool read_project_list(const std::string& path, std::vector<std::string>& names) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return !in.bad();
}

bool add_to_project_list(const std::string& path, const std::string& name) {
  std::vector<std::string> names;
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
