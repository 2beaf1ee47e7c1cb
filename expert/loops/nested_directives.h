// A directive stands in the source once and runs wherever its statement
// runs. A remote access made for a sequential nest before a statement or a
// loop of a called unit runs in every call of that unit, in the iterations
// of a parallel loop that calls it too, where a stand-alone remote access
// has no place: that parallel nest must stay sequential.
#pragma once

#include <string>
#include <vector>

#include "expert/loops/loop_distr.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

struct NestedRemote {
  const model::Loop* head = nullptr;  // the parallel nest's head
  size_t code = 0;                    // the stand-alone remote access in the version's codes
  int oper = -1;                      // the operator it is written before
};

// Per parallel nest of the version whose iterations would run a
// stand-alone remote access, the first such access.
std::vector<NestedRemote> remote_inside_parallel_loops(const schemes::ParVersion& version);

// The reason of such a nest: the array and the place of the access
// ("REV, строка 21"), Windows-1251.
std::string nested_remote_reason(const NestedRemote& nested, const std::vector<DirectiveParts>& parts);

}  // namespace txm::expert::loops
