/*
 * Holds an ascending range of iterations with an explicit emptiness flag, counts it, and maps it
 * back through an alignment with BackMap.
 */
#include "predlib/loop_range.h"

#include "predlib/back_map.h"

namespace txm::predlib {

LoopRange::LoopRange(int lo, int hi, int step) {
  if (hi < lo || step <= 0) return;
  Lower = lo;
  Upper = hi;
  Step = step;
  empty_ = false;
}

void LoopRange::MakeEmpty() {
  Lower = -1;
  empty_ = true;
}

int LoopRange::GetCount() const {
  if (IsEmpty()) return 0;
  // Both ends count: 1..10 with step 3 gives (10 + 3 - 1) / 3 = 4.
  return (Upper + Step - Lower) / Step;
}

void LoopRange::Transform(int A, int B, int bound) {
  if (IsEmpty()) return;
  BackMapped m = BackMap(Lower, Upper, A, B, bound);
  if (!m.ok) {
    MakeEmpty();
    return;
  }
  Lower = m.lo + B;
  Upper = m.hi + B;
  empty_ = false;
}

}  // namespace txm::predlib
