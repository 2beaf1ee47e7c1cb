#include "expert/predict/nodes_by_loop.h"

#include <utility>

namespace txm::expert::predict {

bool NodesByLoop::Nodes::has(const Inter* n) const {
  for (size_t i = 0; i < count_; ++i)
    if ((*this)[i] == n) return true;
  return false;
}

void NodesByLoop::Nodes::add(Inter* n) {
  if (count_ < kInline)
    inline_[count_] = n;
  else
    more_.push_back(n);
  ++count_;
}

// Fibonacci hashing: the high bits of the record's address times 2^64 / phi.
size_t NodesByLoop::home(const model::Loop* l) const {
  return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(l) * 0x9E3779B97F4A7C15ull) >> shift_);
}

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
  // At most half full, so a probe always meets an empty slot.
  if (2 * (used_ + 1) > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  size_t i = home(l);
  while (slots_[i].loop && slots_[i].loop != l) i = (i + 1) & mask;
  Slot& s = slots_[i];
  if (!s.loop) {
    s.loop = l;
    ++used_;
  } else if (s.nodes.has(n)) {
    return false;
  }
  s.nodes.add(n);
  return true;
}

void NodesByLoop::grow() {
  std::vector<Slot> old = std::move(slots_);
  const size_t n = old.empty() ? 16 : 2 * old.size();
  slots_.assign(n, Slot{});
  shift_ = 64;
  for (size_t k = n; k > 1; k >>= 1) --shift_;
  const size_t mask = n - 1;
  for (Slot& s : old) {
    if (!s.loop) continue;
    size_t i = home(s.loop);
    while (slots_[i].loop) i = (i + 1) & mask;
    slots_[i] = std::move(s);
  }
}

}  // namespace txm::expert::predict
