// The association pass across calls: the main program unit's loop tree with
// the bodies of the called units merged in, and the groups of variables that
// share storage through the calls.
#pragma once

#include "model/records.h"

namespace txm::passes::assoc {

// For every unit with a body, set_loop_routine of the body with its id.
void set_routine_ids();
void set_loop_routine(model::Loop* loop, int routine_id);

// Replaces the main unit's body by its merged copy, extends and unites the
// association groups and fills every loop's copies. Ends the process with
// "No main with id==1" when there is no unit with id 1.
void build_associations();

// The merged copy of a loop tree (a unit on the current call path is not
// merged again, so a recursive program ends).
model::Loop* loop_info_up_calls(model::Loop* loop);

// A copy of one loop record with normalized bounds and re-bound accesses.
model::Loop* copy_loop(const model::Loop* loop);

// The k-th loop (from 1) with the id over the bodies of all units in load
// order, depth first, a loop before its children.
model::Loop* find_loop_copy(int id, int k);
model::Loop* find_loop_copy_in_tree(model::Loop* loop, int id, int& counter);

// Set once build_associations has run.
bool associations_built();

// Owner of the loop records the pass makes.
model::StableSeq<model::Loop>& merged_loops();

// Back to the state before any pass (tests run several models).
void reset_assoc_state();

}  // namespace txm::passes::assoc
