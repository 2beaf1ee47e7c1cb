/*
 * Finds units and loops in the loaded tables by id, by place in the source or by a held operator.
 * Id look-ups ask an index for a position and turn it into a pointer, with a negative position
 * giving null. The tree searches share one recursive walk and differ only in the test they hand
 * it. A loop's file comes from the unit of its routine id, so searches by file need that id set.
 */
#include "model/units.h"

#include <algorithm>
#include <vector>

#include "model/fatal.h"
#include "model/globals.h"
#include "model/id_index.h"

namespace txm::model {

int find_routine_pos(int id) { return indexed_routine_pos(id); }

Routine* find_routine(int id) {
  int k = find_routine_pos(id);
  return k < 0 ? nullptr : &routines()[static_cast<size_t>(k)];
}

Routine* routine_of_tree(Loop* loop) {
  // The climb is bounded by the number of loops, so a cycle of parents cannot hang it; the loop
  // reached then either is some unit's root or gives null.
  for (size_t up = 0; loop && loop->parent && up <= loops().size(); ++up) loop = loop->parent;
  if (!loop) return nullptr;
  for (Routine& u : routines())
    if (u.root == loop) return &u;
  return nullptr;
}

const Routine& routine_of_loop(const Loop* loop) {
  const Routine* u = find_routine(loop->routine);
  if (!u) fatal_error("routine error\n");
  return *u;
}

int file_of_loop(const Loop& loop) {
  const Routine* u = find_routine(loop.routine);
  return u ? u->file : -1;
}

const Loop* loaded_loop(const Loop* loop) {
  if (!loop) return nullptr;
  const Loop* l = indexed_loop(loop->id);
  return l ? l : loop;
}

const Loop* find_loop_at(int file, int line) {
  for (const Loop& l : loops())
    if (l.line == line && file_of_loop(l) == file) return &l;
  return nullptr;
}

namespace {

template <typename Fits>
const Loop* first_in_tree(const Loop* root, const Fits& fits) {
  // This also covers null children, which the recursion passes in unchecked.
  if (!root) return nullptr;
  if (fits(*root)) return root;
  for (const Loop* c : root->children)
    if (const Loop* f = first_in_tree(c, fits)) return f;
  return nullptr;
}

bool holds(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

const Loop* find_loop_in_tree(const Loop* root, int file, int line) {
  return first_in_tree(root, [&](const Loop& l) { return l.line == line && file_of_loop(l) == file; });
}

const Loop* find_oper_in_tree(const Loop* root, int oper) {
  return first_in_tree(root, [&](const Loop& l) { return holds(l.oper_ids, oper); });
}

const Loop* find_oper_line_in_tree(const Loop* root, int line) {
  return first_in_tree(root, [&](const Loop& l) { return holds(l.oper_lines, line); });
}

// The cast to const picks the other overload; without it this function would call itself without
// end.
Loop* find_oper_line_in_tree(Loop* root, int line) {
  // The tree's loops are the caller's to change.
  return const_cast<Loop*>(find_oper_line_in_tree(static_cast<const Loop*>(root), line));
}

const Loop* loop_of_operator(int oper) {
  const int pos = indexed_oper_loop_pos(oper);
  return pos < 0 ? nullptr : &loops()[static_cast<size_t>(pos)];
}

int file_of_operator(int oper) {
  const Loop* l = loop_of_operator(oper);
  return l ? file_of_loop(*l) : -1;
}

bool same_storage(const Var* d, const Var* v) {
  // An unset group matches nothing, else all variables outside any group would pass as one
  // storage.
  return d && v && (d == v || (v->assoc_group && d->assoc_group == v->assoc_group));
}

}  // namespace txm::model
