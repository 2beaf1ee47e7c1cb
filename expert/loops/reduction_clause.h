// The REDUCTION clause of a parallel loop: the reductions of every loop of
// the nest, as the nest's verdict reads them.
#pragma once

#include <string>
#include <vector>

#include "expert/loops/loop_graph.h"
#include "model/records.h"

namespace txm::expert::loops {

// One group of the clause: one operation on one variable.
struct LoopReduction {
  int op = 0;
  std::vector<const model::Var*> vars;
  const model::Var* loc_var = nullptr;  // MAXLOC and MINLOC only
  int loc_dims = 0;
};

// The groups of the RED rows of every loop of the nest, outermost loop
// first, one per variable and operation; rows without a variable or of an
// unknown operation give none.
std::vector<LoopReduction> nest_reductions(const LoopNode& nest);

// ",\n*TXM$* REDUCTION (SUM(S), MAXLOC(X,L,2))"; empty without groups.
std::string reduction_clause(const std::vector<LoopReduction>& groups);

}  // namespace txm::expert::loops
