// The expert's own state: the machines it plans for and the best parallel
// version found so far.
#pragma once

#include <deque>
#include <vector>

#include "expert/machine.h"

namespace txm::expert {

// The current run's.
std::deque<Machine>& machines();
int& current_machine();
std::vector<std::vector<int>>& proc_sets();
int& best_par_id();
double& best_par_time();
std::vector<int>& best_proc_set();

}  // namespace txm::expert
