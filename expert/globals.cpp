#include "expert/globals.h"

namespace txm::expert {

std::deque<Machine> machines;
int current_machine = 0;
std::vector<std::vector<int>> proc_sets;
int best_par_id = -1;
double best_par_time = 0.0;
std::vector<int> best_proc_set;

void reset_expert_globals() {
  machines.clear();
  current_machine = 0;
  proc_sets.clear();
  best_par_id = -1;
  best_par_time = 0.0;
  best_proc_set.clear();
}

}  // namespace txm::expert
