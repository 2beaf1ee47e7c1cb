#include "quillon/source_path.h"

#include <filesystem>

namespace txm::quillon {

namespace {

namespace fs = std::filesystem;

// Both canonical.
bool inside(const fs::path& dir, const fs::path& path) {
  fs::path rel = path.lexically_relative(dir);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

bool source_real_path(const std::string& name, const std::string& project_dir, std::string& real,
                      std::string& error) {
  std::error_code ec;
  const fs::path resolved = fs::canonical(name, ec);
  if (ec) {
    error = "cannot read " + name;
    return false;
  }
  // The current directory is physical already: a difference is a link.
  const fs::path named = fs::absolute(name, ec).lexically_normal();
  if (ec || resolved != named) {
    const fs::path project = fs::canonical(project_dir.empty() ? "." : project_dir, ec);
    if (ec || !inside(project, resolved)) {
      error = name + " leads through a symbolic link to " + resolved.string() + ", outside the project directory";
      return false;
    }
  }
  real = resolved.string();
  return true;
}

}  // namespace txm::quillon
