// Deadlock deletion: a reach that joins two dimensions of one array, or
// holds a cycle back to its start, loses the lightest arc of every such
// path until none is left. Only the graph's arc lists change.
#pragma once

#include "expert/schemes/reaches.h"

namespace txm::expert::schemes {

// Same first index expressions on both sides (by identity), same ends,
// equal weights; the type does not count.
bool same_arc(const GraphArc& x, const GraphArc& y);

// How the paths are walked: through an index of the arc lists (the same
// erasures in polynomial time), or plainly over every path (exponential in
// the depth bound; taken also where the index does not apply).
enum class DeadlockWalk { indexed, plain };

void delete_deadlocks(const Reaches& reaches, DeadlockWalk walk = DeadlockWalk::indexed);

}  // namespace txm::expert::schemes
