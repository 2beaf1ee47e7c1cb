#include "model/run_state.h"

#include "model/globals.h"
#include "model/text_dump.h"

namespace txm::model {

namespace {

RunState* current = nullptr;

}  // namespace

RunState::RunState(Model model) : previous_(current) {
  if (model == Model::emptied) {
    reset_globals();
    reset_text_dump_state();
  }
  current = this;
}

// The process's own: the model as it stands, never current.
RunState::RunState(Process) : previous_(nullptr) {}

RunState::~RunState() {
  if (current == this) current = previous_;
}

size_t RunState::next_slot() {
  static size_t slots = 0;
  return slots++;
}

RunState& run_state() {
  if (current) return *current;
  static RunState process{RunState::Process{}};
  return process;
}

}  // namespace txm::model
