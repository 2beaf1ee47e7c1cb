// Tables of the modelled run's objects by the IDs its calls carry.
#pragma once

#include <vector>

namespace txm::predlib {

// Objects of the modelled run found by the IDs the run-time calls carry.
// The newest of equal IDs wins. An entry found is valid only until the
// table next changes, so callers keep IDs, never entries.
template <class Entry>
class IdTable {
 public:
  int FindIndex(int id) const {
    for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i)
      if (entries_[i].ID == id) return i;
    return -1;
  }
  Entry* Find(int id) {
    const int i = FindIndex(id);
    return i < 0 ? nullptr : &entries_[i];
  }
  // The other fields are the caller's to set.
  Entry& Add(int id) {
    entries_.emplace_back();
    entries_.back().ID = id;
    return entries_.back();
  }
  // Destroys what the entry owns; an absent ID changes nothing.
  void Remove(int id) {
    const int i = FindIndex(id);
    if (i >= 0) entries_.erase(entries_.begin() + i);
  }
  int Count() const { return static_cast<int>(entries_.size()); }
  Entry& At(int i) { return entries_[i]; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace txm::predlib
