// The front end's project file <X>.proj: the source names, one a line.
#pragma once

#include <string>
#include <vector>

namespace txm::frontend {

// False when the file cannot be read.
bool read_project_list(const std::string& path, std::vector<std::string>& names);
// Adds the name unless the list holds it; creates the file. False on a
// write failure.
bool add_to_project_list(const std::string& path, const std::string& name);

}  // namespace txm::frontend
