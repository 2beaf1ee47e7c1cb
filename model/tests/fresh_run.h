// Tests that build a model and run steps in the process start from a fresh
// run state, as each run of a program does.
#pragma once

#include <memory>

#include "model/run_state.h"

namespace txm::model::tests {

// Ends the run state the test made before, if any, and makes a fresh one
// (the model emptied unless kept) that stays current until the next call.
// The new one is made first, so that a kept model is the one built before.
inline void fresh_run_state(RunState::Model model = RunState::Model::emptied) {
  static std::unique_ptr<RunState> run;
  std::unique_ptr<RunState> next = std::make_unique<RunState>(model);
  run = std::move(next);
}

}  // namespace txm::model::tests
