#pragma once

#include <string>

#include "expert/settings.h"
#include "model/program_entry.h"
#include "model/run_state.h"

namespace txm::expert {

// One whole run of the expert on the command line, in a run state of its
// own; returns the exit code (stops inside the steps end the process
// themselves).
int run_expert(int argc, char** argv, const ExpertSettings& settings);
// The same in the caller's run state, which must be the current one and
// holds what the run leaves (the model, the graph, the versions).
int run_expert(model::RunState& run, int argc, char** argv, const ExpertSettings& settings);

}  // namespace txm::expert
