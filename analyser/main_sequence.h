// One whole run of the dependence analyser.
#pragma once

#include <string>

namespace txm::analyser {

// The command line run; returns the exit code (stops inside the steps end
// the process themselves).
int run_sorvik(int argc, char** argv);

}  // namespace txm::analyser
