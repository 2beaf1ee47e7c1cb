/*
 * Keeps the project's files in insertion order beside a flag for the two fixed items. Files exist
 * only while that flag is set, since clearing drops both. Sources added by hand are filtered by
 * extension and repeats are refused; names from a database are not filtered, and the first repeat
 * stops the filling.
 */
#include "visualizer/core/project_tree.h"

#include <algorithm>
#include <cctype>

namespace txm::viscore {

namespace {

bool holds(const std::vector<std::string>& files, const std::string& name) {
  return std::find(files.begin(), files.end(), name) != files.end();
}

bool source_extension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "for" || ext == "f" || ext == "f90";
}

}  // namespace

void ProjectTree::Clear() {
  has_root_ = false;
  files_.clear();
}

bool ProjectTree::AddProjectFile(const std::string& name, bool reset) {
  if (reset) Clear();
  // Without the items there are no files either, so no search for a repeat is needed. The items
  // stay even when the name is refused below.
  if (!has_root_) {
    has_root_ = true;
  } else if (holds(files_, name)) {
    return false;
  }
  if (!source_extension(name)) return false;
  files_.push_back(name);
  return true;
}

bool ProjectTree::FillProject(const std::vector<std::string>& names) {
  Clear();
  has_root_ = true;
  for (const std::string& n : names) {
    // For a.for, b.for, a.for the tree is left with the first two.
    if (holds(files_, n)) return false;
    files_.push_back(n);
  }
  return true;
}

bool ProjectTree::DeleteFile(size_t index) {
  if (index >= files_.size()) return false;
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

}  // namespace txm::viscore
