/*
 * Scans one directory, without its subdirectories, and deletes the regular files whose name is a
 * given output name plus a dot and six alphanumeric characters.
 */
#include "generator/leftovers.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace txm::generator {

namespace {

namespace fs = std::filesystem;

constexpr size_t kRandomPart = 6;  // the XXXXXX that mkstemp fills

bool random_part(const std::string& s) {
  if (s.size() != kRandomPart) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void remove_leftover_outputs(const std::string& ftxm_path, const std::vector<std::string>& output_names) {
  const std::set<std::string> outputs(output_names.begin(), output_names.end());
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(ftxm_path.empty() ? "." : ftxm_path, ec)) {
    const std::string name = e.path().filename().string();
    // The size test keeps the index from wrapping below zero; in A_1.ftx.Ab12Cd the dot stands
    // seventh from the end.
    if (name.size() <= kRandomPart + 1 || name[name.size() - kRandomPart - 1] != '.') continue;
    if (!outputs.count(name.substr(0, name.size() - kRandomPart - 1))) continue;
    if (!random_part(name.substr(name.size() - kRandomPart))) continue;
    std::error_code type_ec;
    // is_regular_file follows links, so the symlink test is what keeps a link to a regular file in
    // place.
    if (!e.is_symlink(type_ec) && e.is_regular_file(type_ec)) fs::remove(e.path(), type_ec);
  }
}

}  // namespace txm::generator
