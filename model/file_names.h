// The names of the program's source files, for messages.
#pragma once

#include <string>

namespace txm::model {

// The T_filename of a files row of the open database; the id when the
// database is not open or has no such row.
std::string file_name(int file);

}  // namespace txm::model
