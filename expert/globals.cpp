/*
 * Keeps the expert's state as one part of the current run's state; the accessors fetch that part
 * on each call and return references into it, so callers read and change the fields in place.
 */
#include "expert/globals.h"

#include "model/run_state.h"

namespace txm::expert {

namespace {

// The type is local to this file, so other code reaches the fields through the accessors below.
struct ExpertPart {
  std::deque<Machine> machines;
  int current_machine = 0;
  std::vector<std::vector<int>> proc_sets;
  int best_par_id = -1;
  double best_par_time = 0.0;
  std::vector<int> best_proc_set;
};

ExpertPart& expert_part() { return model::run_state().part<ExpertPart>(); }

}  // namespace

std::deque<Machine>& machines() { return expert_part().machines; }
int& current_machine() { return expert_part().current_machine; }
std::vector<std::vector<int>>& proc_sets() { return expert_part().proc_sets; }
int& best_par_id() { return expert_part().best_par_id; }
double& best_par_time() { return expert_part().best_par_time; }
std::vector<int>& best_proc_set() { return expert_part().best_proc_set; }

}  // namespace txm::expert
