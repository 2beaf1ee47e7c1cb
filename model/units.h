// Look-ups of program units: by id, and from a loop.
#pragma once

#include "model/records.h"

namespace txm::model {

// Position in routines of the first unit of the id; -1 when there is none.
int find_routine_pos(int id);
// The first unit of the id; null when there is none.
Routine* find_routine(int id);

// The unit whose body tree holds the loop (the loop's root is its root).
// Loaders use it before loops know their routine id.
Routine* routine_of_tree(Loop* loop);

// The unit of the loop's routine id; ends the process ("routine error")
// when there is none. After the trees are merged this is the unit the loop
// was written in, not the one whose tree now holds it.
const Routine& routine_of_loop(const Loop* loop);

}  // namespace txm::model
