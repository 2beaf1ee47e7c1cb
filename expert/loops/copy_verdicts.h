// The copies of one loop in the main unit's merged tree: a called unit's
// loop stands there once per call, each copy with the loop's id, and each
// copy gets its own verdict. The source holds the loop once, so its copies
// must agree on its parallel-loop directive.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "expert/loops/reason_rows.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// The records of every loop id in the tree, a loop before its children.
using TreeCopies = std::unordered_map<int, std::vector<const model::Loop*>>;
TreeCopies tree_copies(const model::Loop* root);

// The ids of the loops whose copies differ in the version's parallel-loop
// directives (one copy with a directive and another without, or two with
// different texts), in the order of the version's codes.
std::vector<int> differing_copies(const schemes::ParVersion& version, const TreeCopies& copies);

// "UNIT, line N" (in the reason's language) of the statement that holds
// the operator; of the one that makes the call.
std::string operator_site(int oper);
std::string call_site(const model::Call& call);

// The calls that brought each copy in, as the chain of call sites from the
// main unit ("MAIN, line 11 -> A, line 3" in the reason's language), the
// copies separated by "; ".
std::string calls_of_copies(const std::vector<const model::Loop*>& copies);

// The reason row of a loop that stays sequential because its copies differ.
void copies_reason(const std::vector<const model::Loop*>& copies, std::vector<ReasonRecord>& out);

}  // namespace txm::expert::loops
