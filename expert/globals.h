// The expert's own state: the machines it plans for and the best parallel
// version found so far.
#pragma once

#include <deque>
#include <vector>

#include "expert/machine.h"

namespace txm::expert {

extern std::deque<Machine> machines;
extern int current_machine;
extern std::vector<std::vector<int>> proc_sets;
extern int best_par_id;
extern double best_par_time;
extern std::vector<int> best_proc_set;

// Puts every value back to its start value, as reset_globals() does for the
// model.
void reset_expert_globals();

}  // namespace txm::expert
