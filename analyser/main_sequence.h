// One whole run of the dependence analyser.
#pragma once

#include <string>

namespace txm {
namespace sorvik {

// The command line run; returns the exit code (stops inside the steps end
// the process themselves).
int run_sorvik(int argc, char** argv);

// Splits the argument at its last '/' found at index 1 or more into the
// directory and the database base name.
void split_path(const std::string& arg, std::string& dir, std::string& name);

}  // namespace sorvik
}  // namespace txm
