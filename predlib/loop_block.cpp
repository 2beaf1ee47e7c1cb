#include "predlib/loop_block.h"

#include <algorithm>
#include <cstdio>

#include "predlib/amview.h"
#include "predlib/block_split.h"
#include "predlib/par_loop.h"
#include "predlib/stop.h"
#include "predlib/strided.h"
#include "predlib/vm.h"

namespace txm::predlib {

LoopBlock::LoopBlock(const ParLoop& L, int p) {
  const AMView* view = L.GetAMView();
  PredictorAssert(view != nullptr, "am != NULL", "loopblock");
  PredictorAssert(view->GetVM() != nullptr, "vm != NULL", "loopblock");
  const VM& vm = *view->GetVM();
  const int r = L.GetRank();
  const std::vector<AlignRule>& rules = L.GetAlignRules();
  LSDim.reserve(static_cast<size_t>(std::max(r, 0)));
  for (int i = 0; i < r; ++i) LSDim.emplace_back(L.Lower[i], L.Upper[i], 1);
  // A block per processor of every parallel loop: the coordinates' room is
  // kept from one block to the next.
  static thread_local std::vector<int> coords;
  vm.MultiIndexOf(p, coords);

  bool empty = false;
  for (int k = 1; k <= vm.Rank() && !empty; ++k) {
    const DistRule* dist = view->MachineRule(k);
    if (!dist || dist->kind != kDistCarries || dist->axis < 1) continue;
    const int T = dist->axis;
    // The same cut as the arrays' blocks, so a loop on an array runs where
    // its elements lie and no iteration is left out.
    const SplitBounds b =
        SplitTemplateDim(*view, k, view->GetDimSize(T), coords[k - 1], vm.GetDimSize(k));
    if (b.Empty()) {
      empty = true;
      break;
    }
    if (r + T - 1 >= static_cast<int>(rules.size())) continue;
    const AlignRule& rule = rules[r + T - 1];
    if (rule.kind == kAlignSingle || rule.kind == kAlignCovers) {
      empty = rule.MissesPositions(b.lo, b.hi);
    } else if (rule.kind == kAlignTemplate && rule.axis >= 1 && rule.axis <= r) {
      const int a = rule.axis;
      const AlignRule& own = rules[a - 1];
      LoopRange range(b.lo, b.hi, 1);
      range.Transform(own.A, own.B, L.Upper[a - 1] - L.Lower[a - 1] + 1);
      if (range.IsEmpty()) {
        std::printf("EMPTY %d\n", 0);
        empty = true;
      } else {
        // Transform yields offsets from Lower shifted by B; back to values.
        const int shift = L.Lower[a - 1] - own.B;
        LSDim[a - 1] = LoopRange(range.Lower + shift, range.Upper + shift, 1);
      }
    }
  }
  if (empty) {
    LSDim.clear();
    return;
  }
  // On the loop's own grid first + j x step, so every iteration stays.
  for (int i = 0; i < r; ++i) {
    const int first = L.Lower[i];
    const int s = L.Step[i];
    const int lo = first + (LSDim[i].Lower - first + s - 1) / s * s;
    const int hi = first + (LSDim[i].Upper - first) / s * s;
    LoopRange range(lo, hi, s);
    if (range.IsEmpty()) {
      LSDim.clear();
      return;
    }
    range.inverse = L.Invers[i] != 0;
    LSDim[i] = range;
  }
}

long long LoopBlock::GetBlockSize() const {
  if (IsEmpty()) return 0;
  long long size = 1;
  for (const LoopRange& r : LSDim) size *= r.GetCount();
  return size;
}

bool LoopBlock::operator==(const LoopBlock& o) const {
  if (GetRank() != o.GetRank()) return false;
  for (int i = 0; i < GetRank(); ++i)
    if (LSDim[i] != o.LSDim[i]) return false;
  return true;
}

long long CommonIterations(const LoopBlock& a, const LoopBlock& b) {
  if (a.IsEmpty() || b.IsEmpty() || a.GetRank() != b.GetRank()) return 0;
  long long count = 1;
  for (int i = 0; i < a.GetRank(); ++i) {
    const LoopRange& x = a.LSDim[i];
    const LoopRange& y = b.LSDim[i];
    const Progression p = IntersectStrided(x.Lower, x.Upper, x.Step, y.Lower, y.Upper, y.Step);
    if (p.step == 0 || (p.step > 0 ? p.hi < p.lo : p.hi > p.lo)) return 0;
    count *= (p.hi - p.lo) / p.step + 1;
  }
  return count;
}

}  // namespace txm::predlib
