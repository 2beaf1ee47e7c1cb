/*
 * Answers look-ups by walking the loop's access list or, while an ArrayWrites lives, from the
 * innermost one's cache; the constructor and destructor push and pop current, so these objects
 * must end in reverse order of creation.
 */
#include "expert/loops/array_writes.h"

#include <functional>

#include "expert/loops/shadow_clauses.h"

namespace txm::expert::loops {

namespace {

ArrayWrites* current = nullptr;

std::vector<const model::VarAccess*> walk(const model::Loop& l, const model::Var& v) {
  std::vector<const model::VarAccess*> out;
  for (const model::VarAccess& a : l.var_access)
    if (a.mode != 'R' && associated(a.var, &v)) out.push_back(&a);
  return out;
}

}  // namespace

std::vector<const model::VarAccess*> array_writes(const model::Loop& l, const model::Var& v) {
  return current ? current->of(l, v) : walk(l, v);
}

ArrayWrites::ArrayWrites() : outer_(current) { current = this; }

ArrayWrites::~ArrayWrites() { current = outer_; }

size_t ArrayWrites::KeyHash::operator()(const Key& k) const {
  return std::hash<const void*>()(k.loop) * 31 + std::hash<const void*>()(k.var);
}

// Empty results are kept too. The reference outlives later look-ups, since unordered_map does not
// move its elements when it grows.
const std::vector<const model::VarAccess*>& ArrayWrites::of(const model::Loop& l, const model::Var& v) {
  auto it = found_.find(Key{&l, &v});
  if (it == found_.end()) it = found_.emplace(Key{&l, &v}, walk(l, v)).first;
  return it->second;
}

}  // namespace txm::expert::loops
