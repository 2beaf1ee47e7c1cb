// The interval tree's nodes by the loop records they stand for. The copies
// of a called unit's loop put one record per call path in it, most standing
// in one or two nodes: an open-addressed table keeps them without a node of
// its own per record, and a record's first two nodes in its slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace txm::model {
struct Loop;
}

namespace txm::expert::predict {

struct Inter;

class NodesByLoop {
 public:
  // The nodes standing for one record, each once, in the order they joined:
  // the first two here, the rest in a list of the table's.
  struct Nodes {
    size_t size() const { return count; }
    Inter* first[2] = {nullptr, nullptr};
    std::uint32_t count = 0;
    std::uint32_t rest = 0;  // 1 + the index of the list of the rest; 0 for none
  };

  // The nodes of the record; null when none stands for it.
  const Nodes* find(const model::Loop* l) const;
  // The i-th of them.
  Inter* node(const Nodes& n, size_t i) const { return i < 2 ? n.first[i] : rests_[n.rest - 1][i - 2]; }
  // Adds n to the record's nodes; false when it stands for it already.
  bool join(const model::Loop* l, Inter* n);
  size_t size() const { return used_; }

 private:
  struct Slot {
    const model::Loop* loop = nullptr;
    Nodes nodes;
  };

  bool has(const Nodes& at, const Inter* n) const;
  size_t home(const model::Loop* l) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two of them, or none
  std::vector<std::vector<Inter*>> rests_;
  size_t used_ = 0;
  int shift_ = 64;
};

}  // namespace txm::expert::predict
