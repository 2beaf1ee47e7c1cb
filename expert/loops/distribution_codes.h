// The first DISTRIBUTE or ALIGN code of every array of a version, found
// without scanning the version's codes: the codes whose shadow widths a
// parallel loop raises.
#pragma once

#include <unordered_map>
#include <vector>

#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// Position of the version's first DISTRIBUTE or ALIGN code of the variable
// (codes name it by its position in vars); -1 when it has none.
long first_distribution_code(const schemes::ParVersion& v, const model::Var& var);

// The same positions, taken once the version's distribution directives are
// made. The loop distribution inserts its directives after them (at the end
// or before a loop marker, which follows them), so they keep their places
// for the version; a position found changed is looked up again by a scan.
// A distribution code added after it was made is not seen.
class DistributionCodes {
 public:
  explicit DistributionCodes(const schemes::ParVersion& v);
  long first_of(const schemes::ParVersion& v, const model::Var& var) const;
  // The members of an association group that may have a code, in the
  // group's order: for the others first_of finds none.
  const std::vector<const model::Var*>& coded_members(const std::vector<model::Var*>& group) const;

 private:
  std::unordered_map<const model::Var*, long> first_;
  mutable std::unordered_map<const std::vector<model::Var*>*, std::vector<const model::Var*>> coded_;
  bool unplaced_ = false;  // a code naming no variable of vars
};

}  // namespace txm::expert::loops
