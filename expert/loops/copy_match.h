// Whether two copies of a loop in the merged tree, each with every loop
// below it, hold alike all that the analysis of a nest reads from them:
// then the analysis of one is that of the other. Variables, calls and
// loops outside the copies are compared by identity, what the copies hold
// by value, a loop of one copy by its place in the other.
#pragma once

#include <cstddef>
#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

// The loop and every loop below it, parents first; false when they are more
// than `limit` (such a copy is analysed in full).
bool subtree_loops(const model::Loop* root, size_t limit, std::vector<const model::Loop*>& out);

// a and b from subtree_loops: alike loop by loop, in shape and content,
// but for the marks an evaluation of their expressions leaves.
bool same_subtrees(const std::vector<const model::Loop*>& a, const std::vector<const model::Loop*>& b);

// Those marks (whether each expression could be computed, each term of it),
// in one order for alike subtrees: an analysis that evaluates expressions
// changes them, so a copy is matched to the marks its first copy had when
// analysed.
void expression_marks(const std::vector<const model::Loop*>& loops, std::vector<model::Flag>& out);

// The place of a record of one copy's loops (`loops[i]`, and within it
// the position of the dependence or access) found in the other's.
bool place_of_depend(const std::vector<const model::Loop*>& loops, const model::Depend* d, size_t& loop, size_t& pos);
bool place_of_access(const std::vector<const model::Loop*>& loops, const model::VarAccess* a, size_t& loop,
                     size_t& pos);

}  // namespace txm::expert::loops
