// The association pass across calls: the main program unit's loop tree with
// the bodies of the called units merged in, and the groups of variables that
// share storage through the calls.
#pragma once

#include <deque>

#include "model/records.h"

namespace txm {

// For every unit with a body, set_loop_routine of the body with its id.
void set_routine_ids();
void set_loop_routine(Loop* loop, int routine_id);

// Replaces the main unit's body by its merged copy, extends and unites the
// association groups and fills every loop's copies. Ends the process with
// "No main with id==1" when there is no unit with id 1.
void build_associations();

// The merged copy of a loop tree (a unit on the current call path is not
// merged again, so a recursive program ends).
Loop* loop_info_up_calls(Loop* loop);

// A copy of one loop record with normalized bounds and re-bound accesses.
Loop* copy_loop(const Loop* loop);

// The k-th loop (from 1) with the id over the bodies of all units in load
// order, depth first, a loop before its children.
Loop* find_loop_copy(int id, int k);
Loop* find_loop_copy_in_tree(Loop* loop, int id, int& counter);

// Set once build_associations has run.
bool associations_built();

// Owner of the loop records the pass makes.
std::deque<Loop>& merged_loops();

// Back to the state before any pass (tests run several models).
void reset_assoc_state();

}  // namespace txm
