// The accesses of a loop's own list that may write an array of a variable's
// association (any access but a read).
#pragma once

#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

// In the order of the list.
std::vector<const model::VarAccess*> array_writes(const model::Loop& l, const model::Var& v);

// While one lives, array_writes answers from what it found at a loop's and
// variable's first look-up; the lists and the groups must not change
// meanwhile. Without one the list is walked.
class ArrayWrites {
 public:
  ArrayWrites();
  ~ArrayWrites();
  ArrayWrites(const ArrayWrites&) = delete;
  ArrayWrites& operator=(const ArrayWrites&) = delete;

  const std::vector<const model::VarAccess*>& of(const model::Loop& l, const model::Var& v);

 private:
  struct Key {
    const model::Loop* loop;
    const model::Var* var;
    bool operator==(const Key& o) const { return loop == o.loop && var == o.var; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, std::vector<const model::VarAccess*>, KeyHash> found_;
  ArrayWrites* outer_;
};

}  // namespace txm::expert::loops
