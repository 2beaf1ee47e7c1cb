/*
 * Answers group look-ups by walking the associations or through the innermost living GroupIndex,
 * which must end before the one it was made inside.
 */
#include "expert/loops/assoc_groups.h"

#include <algorithm>

#include "model/globals.h"

namespace txm::expert::loops {

using model::Var;

namespace {

const GroupIndex* current = nullptr;

}  // namespace

const std::vector<Var*>* group_of(const Var* v) {
  if (current) return current->group_of(v);
  for (const std::vector<Var*>& g : model::associations())
    if (std::find(g.begin(), g.end(), v) != g.end()) return &g;
  return nullptr;
}

bool in_group_of(const Var* a, const Var* b) {
  if (current) return current->in_group_of(a, b);
  const std::vector<Var*>* g = group_of(a);
  return g && std::find(g->begin(), g->end(), b) != g->end();
}

GroupIndex::GroupIndex() : outer_(current) {
  members_.resize(model::associations().size());
  for (size_t g = 0; g < model::associations().size(); ++g)
    for (const Var* m : model::associations()[g]) {
      // emplace keeps the first group, while members_ records every one. If a is in groups 1 and 3
      // and b only in 3, in_group_of(a, b) is false but in_group_of(b, a) is true.
      first_.emplace(m, g);
      members_[g].insert(m);
    }
  current = this;
}

GroupIndex::~GroupIndex() { current = outer_; }

const std::vector<Var*>* GroupIndex::group_of(const Var* v) const {
  auto it = first_.find(v);
  return it == first_.end() ? nullptr : &model::associations()[it->second];
}

bool GroupIndex::in_group_of(const Var* a, const Var* b) const {
  auto it = first_.find(a);
  return it != first_.end() && members_[it->second].count(b) > 0;
}

}  // namespace txm::expert::loops
