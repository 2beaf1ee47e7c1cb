// The arcs of the array graph, built loop body by loop body over the merged
// loop tree's copies of every loop.
#pragma once

namespace txm::expert::schemes {

// Fills array_graph's arc lists: arcs between dimensions of two arrays that
// one loop body indexes by a shared variable; a dimension tied by two
// writes to one that has no node is deleted and the arcs rebuilt; then
// duplicates are merged and every arc is held by both of its ends.
void make_array_graph_arcs();

}  // namespace txm::expert::schemes
