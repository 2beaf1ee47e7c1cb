// The OpenMP expert: walks the loops of the main program unit from the
// outside in and makes a "PARALLEL DO" of every loop whose dependences
// allow it, with its PRIVATE and REDUCTION clauses.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace txm::expert::openmp {

struct OmpLoopDir {
  int file = -1;  // files.id of the loop's program unit
  int line = 0;   // the loop's header line
  int oper = -1;  // the loop's header operator
  std::string text;  // without its sentinel
};

std::vector<OmpLoopDir>& omp_loop_dirs();  // the current run's

void omp_expert();
// Decides the loop; when it cannot be parallel, decides its children.
void omp_parallel_loop(model::Loop* loop);

}  // namespace txm::expert::openmp
