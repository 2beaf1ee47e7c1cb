// The state one run of a program shares between its steps: one object per
// run, made by the main sequence. Each layer keeps its own part in it (a
// struct of that layer), made on first use and gone with the run, so that a
// second run in one process starts from a clean state.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace txm::model {

struct ModelState;

class RunState {
 public:
  // The model is the run's own, empty when the run starts; kept: shared
  // with the state current before (a test built it for the steps that
  // follow).
  enum class Model { emptied, kept };
  // Becomes the current run's state.
  explicit RunState(Model model = Model::emptied);
  // The state current before this one is current again (a state may end
  // before the ones made after it).
  ~RunState();
  // The run's model and parts are not freed when it ends but held until
  // another state so marked ends, or else the process does: taking back
  // millions of small records one by one costs more than a large run's
  // last steps. Parts hold memory only, so nothing else waits on them.
  void keep_until_process_end() { kept_to_end_ = true; }
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  template <class Part>
  Part& part() {
    const size_t s = slot<Part>();
    if (s >= parts_.size()) parts_.resize(s + 1);
    std::shared_ptr<void>& p = parts_[s];
    if (!p) p = std::make_shared<Part>();
    return *static_cast<Part*>(p.get());
  }

 private:
  struct Process {};
  explicit RunState(Process);
  friend RunState& run_state();
  static size_t next_slot();
  template <class Part>
  static size_t slot() {
    static const size_t s = next_slot();
    return s;
  }

  std::shared_ptr<ModelState> model_;  // before the parts: they may point into it
  std::vector<std::shared_ptr<void>> parts_;
  RunState* previous_;
  bool kept_to_end_ = false;
};

// The current run's state: the innermost RunState alive, else the process's
// own (for steps used outside a run).
RunState& run_state();

}  // namespace txm::model
