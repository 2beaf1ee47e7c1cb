/*
 * Builds, counts and intersects index ranges with inclusive bounds, and maps template positions
 * back to array indices. The constructor turns reversed bounds into the canonical empty range,
 * while AsComputed keeps them, and intersections return their result through AsComputed.
 */
#include "predlib/index_range.h"

#include "predlib/back_map.h"
#include "predlib/strided.h"

namespace txm::predlib {

IndexRange::IndexRange(int lo, int hi, int step) {
  if (hi < lo) return;
  Lower = lo;
  Upper = hi;
  Step = step;
}

IndexRange IndexRange::AsComputed(int lo, int hi, int step) {
  IndexRange r;
  r.Lower = lo;
  r.Upper = hi;
  r.Step = step;
  return r;
}

int IndexRange::GetCount() const {
  if (IsEmpty()) return 0;
  // Both ends count: 1..9 with step 4 gives 8 / 4 + 1 = 3. A zero step is read as 1 to avoid
  // dividing by zero.
  return (Upper - Lower) / (Step == 0 ? 1 : Step) + 1;
}

bool IndexRange::CoversWidths(int low, int high) const {
  return GetCount() >= low && GetCount() >= high;
}

IndexRange IndexRange::operator^(const IndexRange& o) const {
  // IntersectStrideUnit takes the strided range first, so the operands swap when this range has
  // step 1.
  Progression p;
  if (Step == 1 && o.Step == 1)
    p = IntersectUnit(Lower, Upper, o.Lower, o.Upper);
  else if (Step == 1)
    p = IntersectStrideUnit(o.Lower, o.Upper, o.Step, Lower, Upper);
  else if (o.Step == 1)
    p = IntersectStrideUnit(Lower, Upper, Step, o.Lower, o.Upper);
  else
    p = IntersectStrided(Lower, Upper, Step, o.Lower, o.Upper, o.Step);
  return AsComputed(p.lo, p.hi, p.step);
}

bool IndexRange::operator==(const IndexRange& o) const {
  return Lower == o.Lower && Upper == o.Upper && Step == o.Step;
}

void IndexRange::Transform(int A, int B, int bound) {
  BackMapped m = BackMap(Lower, Upper, A, B, bound);
  if (!m.ok) {
    Lower = 0;
    Upper = -1;
    Step = 1;
    return;
  }
  Lower = m.lo;
  Upper = m.hi;
}

}  // namespace txm::predlib
