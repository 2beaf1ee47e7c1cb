// Deadlock deletion: a reach that joins two dimensions of one array, or
// holds a cycle back to its start, loses the lightest arc of every such
// path until none is left. Only the graph's arc lists change.
#pragma once

#include "expert/schemes/reaches.h"

namespace txm::expert::schemes {

// Same first index expressions on both sides (by identity), same ends,
// equal weights; the type does not count.
bool same_arc(const GraphArc& x, const GraphArc& y);

void delete_deadlocks(const Reaches& reaches);

}  // namespace txm::expert::schemes
