// The graphical program's form of the shared access layer: a missing
// database is created with the built-in schema, announced by "no debug".
#pragma once

#include <string>

namespace txm::viscore {

// Opens <base_name>.db relative to the current directory; 0 on success.
int open_database(const std::string& base_name);
int close_database();

}  // namespace txm::viscore
