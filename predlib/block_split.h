// The cut of a distributed template dimension into the processors' blocks.
#pragma once

namespace txm::predlib {

class AMView;

// Template positions lo..hi of one distributed template dimension that the
// processor at coordinate c of machine dimension k (from 1) holds, in blocks
// sized by the view's weights. Array blocks and loop blocks both cut this
// way, so every position belongs to exactly one processor along k.
struct SplitBounds {
  int lo = 0;
  int hi = -1;
  bool Empty() const { return lo > hi; }
};

SplitBounds SplitTemplateDim(const AMView& view, int k, int E, int c, int N);

}  // namespace txm::predlib
