// Composition of two arcs that share a node into one arc between their far
// ends.
#pragma once

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// The arc from the far end of a1 to the far end of a2. Through an array
// node, the first end's index expressions are restated in terms of a2's
// loop variables; a dimension without a correspondence gets an expression
// without terms, text "x". A whole-array end whose expression count differs
// from its array's rank stops the process with "error in graph".
GraphArc compose_arcs(const GraphArc& a1, const GraphArc& a2);

}  // namespace txm::expert::schemes
