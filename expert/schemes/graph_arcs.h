// The arcs of the array graph, built loop body by loop body over the merged
// loop tree's copies of every loop.
#pragma once

#include "model/records.h"

namespace txm::expert::schemes {

// Whether the access (of a variable) has one index per dimension; when not,
// prints that the arcs leave it out.
bool usage_rank_matches(const model::VarAccess& access);

// Fills array_graph's arc lists: arcs between dimensions of two arrays that
// one loop body indexes by a shared variable; a dimension tied by two
// writes to one that has no node is deleted and the arcs rebuilt; then
// duplicates are merged and every arc is held by both of its ends.
void make_array_graph_arcs();

}  // namespace txm::expert::schemes
