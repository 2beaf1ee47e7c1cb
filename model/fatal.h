#pragma once

#include <string>

namespace txm::model {

// Prints the message on standard output and ends the process with code 1;
// the rows of a run begun on the database are rolled back.
[[noreturn]] void fatal_error(const std::string& message);

}  // namespace txm::model
