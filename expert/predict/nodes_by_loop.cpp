/*
 * Maps a loop record to the tree nodes standing for it, by linear probing from home(). join() adds
 * a node, claiming an empty slot when the record is new, and find() follows the same probe path up
 * to the first empty slot. Both need what grow() keeps up: a power-of-two table that always has
 * empty slots.
 */
#include "expert/predict/nodes_by_loop.h"

#include <utility>

namespace txm::expert::predict {

bool NodesByLoop::has(const Nodes& at, const Inter* n) const {
  for (size_t i = 0; i < at.size(); ++i)
    if (node(at, i) == n) return true;
  return false;
}

// Fibonacci hashing: the high bits of the record's address times 2^64 / phi.
size_t NodesByLoop::home(const model::Loop* l) const {
  return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(l) * 0x9E3779B97F4A7C15ull) >> shift_);
}

// The result points into slots_, so it holds only until a join() grows the table.
const NodesByLoop::Nodes* NodesByLoop::find(const model::Loop* l) const {
  if (slots_.empty() || !l) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = home(l);; i = (i + 1) & mask) {
    if (slots_[i].loop == l) return &slots_[i].nodes;
    if (!slots_[i].loop) return nullptr;
  }
}

bool NodesByLoop::join(const model::Loop* l, Inter* n) {
  if (!l) return false;
  // At most three quarters full, so a probe always meets an empty slot soon.
  if (4 * (used_ + 1) > 3 * slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  size_t i = home(l);
  while (slots_[i].loop && slots_[i].loop != l) i = (i + 1) & mask;
  Slot& s = slots_[i];
  if (!s.loop) {
    s.loop = l;
    ++used_;
  } else if (has(s.nodes, n)) {
    return false;
  }
  Nodes& at = s.nodes;
  if (at.count < 2) {
    at.first[at.count] = n;
  } else {
    if (!at.rest) {
      rests_.emplace_back();
      at.rest = static_cast<std::uint32_t>(rests_.size());
    }
    rests_[at.rest - 1].push_back(n);
  }
  ++at.count;
  return true;
}

void NodesByLoop::grow() {
  std::vector<Slot> old = std::move(slots_);
  const size_t n = old.empty() ? 16 : 2 * old.size();
  slots_.assign(n, Slot{});
  // For n = 16 the loop below halves four times and leaves shift_ at 60, so home() keeps the top
  // four bits: 0 to 15.
  shift_ = 64;
  for (size_t k = n; k > 1; k >>= 1) --shift_;
  const size_t mask = n - 1;
  for (const Slot& s : old) {
    if (!s.loop) continue;
    size_t i = home(s.loop);
    while (slots_[i].loop) i = (i + 1) & mask;
    // The lists in rests_ stay put, since a slot names its list by index.
    slots_[i] = s;
  }
}

}  // namespace txm::expert::predict
