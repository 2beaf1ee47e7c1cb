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

// Loop identity. Line numbers repeat across files, and a called unit's
// loop stands in the merged tree once per call, each copy keeping the
// loop's id: a loop is known by its record, or by its file and line.

// The files id of the unit the loop was written in; -1 when it has none.
int file_of_loop(const Loop& loop);
// The loaded record of the loop a merged copy stands for; the loop itself
// when no loaded loop has its id.
const Loop* loaded_loop(const Loop* loop);
// The first loop of `loops` whose header stands on the line of the file.
const Loop* find_loop_at(int file, int line);
// Searches of a loop tree, depth first from the root, a loop before its
// children; null when no loop fits.
// The first loop whose header stands on the line of the file.
const Loop* find_loop_in_tree(const Loop* root, int file, int line);
// The first loop whose own statements hold the operator.
const Loop* find_oper_in_tree(const Loop* root, int oper);
// The first loop whose own statements hold an operator on the line.
const Loop* find_oper_line_in_tree(const Loop* root, int line);
Loop* find_oper_line_in_tree(Loop* root, int line);
// The loaded loop whose own statements hold the operator; null when none.
const Loop* loop_of_operator(int oper);
// The files id of the unit that holds the operator; -1 when none does.
int file_of_operator(int oper);

// Whether two variables are one storage: one record, or one association
// group (COMMON, EQUIVALENCE).
bool same_storage(const Var* d, const Var* v);

}  // namespace txm::model
