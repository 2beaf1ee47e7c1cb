// The interval tree's nodes by the loop records they stand for. The copies
// of a called unit's loop put one record per call path in it, most standing
// in one or two nodes: an open-addressed table keeps them without a node of
// its own per record, and a record's first two nodes without a list.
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
  // The nodes standing for one record, each once, in the order they joined.
  class Nodes {
   public:
    size_t size() const { return count_; }
    Inter* operator[](size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
    bool has(const Inter* n) const;
    void add(Inter* n);

   private:
    static constexpr size_t kInline = 2;
    Inter* inline_[kInline] = {nullptr, nullptr};
    std::vector<Inter*> more_;
    size_t count_ = 0;
  };

  // The nodes of the record; null when none stands for it.
  const Nodes* find(const model::Loop* l) const;
  // Adds n to the record's nodes; false when it stands for it already.
  bool join(const model::Loop* l, Inter* n);
  size_t size() const { return used_; }

 private:
  struct Slot {
    const model::Loop* loop = nullptr;
    Nodes nodes;
  };

  size_t home(const model::Loop* l) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two of them, or none
  size_t used_ = 0;
  int shift_ = 64;
};

}  // namespace txm::expert::predict
