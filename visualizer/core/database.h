// The graphical program's form of the shared access layer: a missing
// database is created with the built-in schema, announced by "no debug".
#pragma once

#include <string>

namespace txm::viscore {

// Opens <base_name>.db relative to the current directory; 0 on success.
int open_database(const std::string& base_name);
int close_database();

// Why the file is not a program database the readers can load, empty when
// it is one or does not exist (it is then created with the schema).
std::string program_database_problem(const std::string& file);

}  // namespace txm::viscore
