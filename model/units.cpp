#include "model/units.h"

#include "model/fatal.h"
#include "model/globals.h"
#include "model/id_index.h"

namespace txm::model {

int find_routine_pos(int id) { return indexed_routine_pos(id); }

Routine* find_routine(int id) {
  int k = find_routine_pos(id);
  return k < 0 ? nullptr : &routines[static_cast<size_t>(k)];
}

Routine* routine_of_tree(Loop* loop) {
  for (size_t up = 0; loop && loop->parent && up <= loops.size(); ++up) loop = loop->parent;
  if (!loop) return nullptr;
  for (Routine& u : routines)
    if (u.root == loop) return &u;
  return nullptr;
}

const Routine& routine_of_loop(const Loop* loop) {
  const Routine* u = find_routine(loop->routine);
  if (!u) fatal_error("routine error\n");
  return *u;
}

}  // namespace txm::model
