#include "model/run_state.h"

#include "model/globals.h"
#include "model/id_index.h"
#include "model/row_ids.h"
#include "model/text_dump.h"

namespace txm::model {

namespace {

// The process's own model, for steps used outside a run.
ModelState process_model;
RunState* current = nullptr;

void make_current_model(ModelState* m) {
  if (current_model == m) return;
  current_model = m;
  forget_id_indexes();
}

}  // namespace

ModelState* current_model = &process_model;

RunState::RunState(Model model) : previous_(current) {
  if (model == Model::kept) {
    model_ = current ? current->model_ : run_state().model_;
  } else {
    model_ = std::make_shared<ModelState>();
    reset_row_ids();
    reset_text_dump_state();
  }
  current = this;
  make_current_model(model_.get());
}

// The process's own: never current; its model lives with the process.
RunState::RunState(Process) : model_(&process_model, [](ModelState*) {}), previous_(nullptr) {}

namespace {

// The last state kept until the process ends: never destroyed itself.
struct Held {
  std::shared_ptr<ModelState> model;
  std::vector<std::shared_ptr<void>> parts;
};
Held& held() {
  static Held* h = new Held;
  return *h;
}

}  // namespace

RunState::~RunState() {
  if (kept_to_end_) {
    Held& h = held();
    h.parts.clear();  // the one held before goes, parts before the model they may point into
    h.model.reset();
    h.parts.swap(parts_);
    h.model.swap(model_);
  }
  if (current == this) {
    current = previous_;
    make_current_model(current ? current->model_.get() : &process_model);
    return;
  }
  for (RunState* s = current; s; s = s->previous_)
    if (s->previous_ == this) {
      s->previous_ = previous_;
      break;
    }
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
