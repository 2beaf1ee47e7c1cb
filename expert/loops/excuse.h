// Whether a dependence carried by a loop is excused, so that the loop may
// run in parallel. The verdict of the nest tests and the clauses of the
// parallel-loop directive both come from here: a nest is parallel only on
// the clauses its directive then carries.
#pragma once

#include <functional>

#include "model/records.h"

namespace txm::expert::loops {

enum class Excuse {
  none,          // blocks the loop
  not_carried,   // a row that is no dependence between iterations (PRIV, RED, ...)
  private_var,   // a PRIV row of the same variable in the loop
  reduction,     // a RED of a known operation: the directive names it
  user,          // the user's NO_DEP for the variable
  across,        // FLOW of a distributed array at a constant distance: ACROSS
  shadow_renew,  // ANTI of a distributed array at a constant distance: SHADOW_RENEW
};

// The constant distance of a FLOW or ANTI between the write and the read
// that the dependence names, per dimension of the array.
struct Distance {
  bool known = false;
  std::vector<int> low;   // width below, per dimension
  std::vector<int> high;  // width above, per dimension
};

// Gives the distance of a dependence of the loop; with distributed arrays it
// is found from the array graph of the version. A FLOW whose read has no
// offset record, and every REG-marked pair, have no known distance.
using DistanceFn = std::function<Distance(const model::Loop& loop, const model::Depend& dep)>;

struct ExcuseContext {
  DistanceFn distance;  // empty: no distance is known
};

struct ExcuseVerdict {
  Excuse by = Excuse::none;
  const model::Depend* reduction = nullptr;  // the RED row the directive names
  Distance distance;                         // for across and shadow_renew
};

// Dependences between iterations: OUT, FLOW, ANTI, VAR_DEP_IS, and a RED
// whose operation is none of the ten known.
bool is_carried(const model::Depend& dep);
// A RED row of one of the ten known operations.
bool is_known_reduction(const model::Depend& dep);
// Whether any dimension of the variable is distributed in the version
// under work (dim_local 0).
bool is_distributed(const model::Var* var);

// The one predicate: is dep, a dependence of loop, excused?
ExcuseVerdict excuse_of(const model::Loop& loop, const model::Depend& dep, const ExcuseContext& ctx);

}  // namespace txm::expert::loops
