#pragma once

#include <string>

namespace txm::model {

// Prints the message on standard output and ends the process with code 1.
[[noreturn]] void fatal_error(const std::string& message);

}  // namespace txm::model
