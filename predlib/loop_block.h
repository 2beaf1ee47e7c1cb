// The iterations of a parallel loop that one processor runs.
#pragma once

#include <vector>

#include "predlib/loop_range.h"

namespace txm::predlib {

class ParLoop;

// The iterations of a parallel loop that one processor executes, in the
// loop's own values; no ranges means none.
class LoopBlock {
 public:
  LoopBlock() = default;
  // Processor p of the machine the loop's view is distributed on.
  LoopBlock(const ParLoop& loop, int p);
  virtual ~LoopBlock() = default;
  LoopBlock(const LoopBlock&) = default;
  LoopBlock& operator=(const LoopBlock&) = default;

  int GetRank() const { return static_cast<int>(LSDim.size()); }
  bool IsEmpty() const { return LSDim.empty(); }
  long long GetBlockSize() const;
  bool operator==(const LoopBlock& o) const;

  std::vector<LoopRange> LSDim;
};

// Iterations the two blocks have in common; 0 for blocks of different ranks.
long long CommonIterations(const LoopBlock& a, const LoopBlock& b);

}  // namespace txm::predlib
