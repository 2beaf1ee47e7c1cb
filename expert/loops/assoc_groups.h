// Association groups by member: the first group of model::associations
// that holds a variable, as a walk of the list finds it.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

// The first group holding v; null when none does.
const std::vector<model::Var*>* group_of(const model::Var* v);
// Whether b is a member of the first group holding a.
bool in_group_of(const model::Var* a, const model::Var* b);

// While one lives, the look-ups above go through its index of the groups
// as they stood when it was made; the groups must not change meanwhile.
// Without one they walk the list.
class GroupIndex {
 public:
  GroupIndex();
  ~GroupIndex();
  GroupIndex(const GroupIndex&) = delete;
  GroupIndex& operator=(const GroupIndex&) = delete;

  const std::vector<model::Var*>* group_of(const model::Var* v) const;
  bool in_group_of(const model::Var* a, const model::Var* b) const;

 private:
  std::unordered_map<const model::Var*, size_t> first_;
  std::vector<std::unordered_set<const model::Var*>> members_;
  const GroupIndex* outer_;
};

}  // namespace txm::expert::loops
