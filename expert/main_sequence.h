#pragma once

#include <string>

#include "expert/settings.h"
#include "model/program_entry.h"

namespace txm::expert {

// One whole run of the expert on the command line; returns the exit code
// (stops inside the steps end the process themselves).
int run_expert(int argc, char** argv, const ExpertSettings& settings);

}  // namespace txm::expert
