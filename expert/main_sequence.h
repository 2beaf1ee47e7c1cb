#pragma once

#include <string>

#include "expert/settings.h"

namespace txm {

// One whole run of the expert on the command line; returns the exit code
// (stops inside the steps end the process themselves).
int run_expert(int argc, char** argv, const ExpertSettings& settings);

// Splits the argument at its last '/' found at index 1 or more into the
// directory and the database base name.
void split_prog_path(const char* arg, std::string& dir, std::string& name);

}  // namespace txm
