/*
 * Works out the box of array indices that one processor holds, with the sizes and edge tests used
 * to cost communication. Locate starts from the full extent of every dimension, cuts each
 * distributed template dimension at the processor's coordinate and carries the cut back through
 * the array's alignment rules. One empty cut empties the whole block, which is stored as no
 * ranges, so sizes and intersections test for emptiness first.
 */
#include "predlib/block.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "predlib/amview.h"
#include "predlib/block_split.h"
#include "predlib/darray.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

Block::Block(const std::vector<IndexRange>& ranges) : ranges_(ranges) {}

Block::Block(const DArray* array, int p, int) { Locate(array, p, true); }

Block::Block(const DArray* array, int p) { Locate(array, p, false); }

namespace {

// Blocks have the rounded-up size, so the last ones can be short or empty: E = 5 over N = 4 gives
// bs = 2, coordinate 2 holds 4..4 and coordinate 3 gets 6..4, which is empty.
SplitBounds EqualBlock(int E, int c, int N) {
  SplitBounds b;
  const int bs = (E - 1) / N + 1;
  b.lo = c * bs;
  b.hi = (E < c * bs + bs ? E : c * bs + bs) - 1;
  return b;
}

}  // namespace

void Block::Locate(const DArray* array, int p, bool weighted) {
  const int r = array->Rank();
  ranges_.reserve(ranges_.size() + static_cast<size_t>(std::max(r, 0)));
  for (int i = 0; i < r; ++i) ranges_.emplace_back(0, array->GetDimSize(i + 1) - 1, 1);
  const AMView* view = array->GetAMView();
  // Without a distributed view every processor holds the full ranges set above.
  if (!view || !view->IsDistributed()) return;
  const VM& vm = *view->GetVM();
  const std::vector<AlignRule>& rules = array->GetAlignRules();
  // A block per processor of every array: the coordinates' room is kept.
  static thread_local std::vector<int> coords;
  vm.MultiIndexOf(p, coords);

  bool empty = false;
  for (int k = 1; k <= vm.Rank() && !empty; ++k) {
    const DistRule* dist = view->MachineRule(k);
    // A machine dimension that carries no template axis cuts nothing, so processors differing only
    // along it get the same block.
    if (!dist || dist->kind != kDistCarries || dist->axis < 1) continue;
    const int T = dist->axis;
    const int E = view->GetDimSize(T);
    const int N = vm.GetDimSize(k);
    const int c = coords[k - 1];
    SplitBounds b = weighted ? SplitTemplateDim(*view, k, E, c, N) : EqualBlock(E, c, N);
    if (b.Empty()) {
      empty = true;
      break;
    }
    // The rules of the template dimensions follow the r rules of the array's own dimensions, hence
    // the offset r.
    if (r + T - 1 >= static_cast<int>(rules.size())) continue;
    const AlignRule& rule = rules[r + T - 1];
    if (rule.kind == kAlignSingle || rule.kind == kAlignCovers) {
      // These rules name no own dimension to narrow; they only decide whether the processor holds
      // anything at all.
      empty = rule.MissesPositions(b.lo, b.hi);
    } else if (rule.kind == kAlignTemplate) {
      const int a = rule.axis;
      PredictorAssert(a != 0, "daAxis != 0", "block");
      if (a > r) {
        std::printf("PREDICTOR!!! seems as error in Block.cpp\n");
        continue;
      }
      const AlignRule& own = rules[a - 1];
      IndexRange range(b.lo, b.hi, 1);
      // The cut is in template positions; the A and B of the own dimension turn it into array
      // indices.
      range.Transform(own.A, own.B, array->GetDimSize(a));
      if (range.IsEmpty()) empty = true;
      else ranges_[a - 1] = range;
    }
  }
  if (empty) ranges_.clear();
}

long long Block::GetBlockSize() const {
  if (IsEmpty()) return 0;
  long long size = 1;
  for (const IndexRange& r : ranges_) size *= r.GetCount();
  return size;
}

long long Block::GetSizeWithout(int d) const {
  if (IsEmpty()) return 0;
  long long size = 1;
  for (int i = 0; i < GetRank(); ++i)
    if (i != d - 1) size *= ranges_[i].GetCount();
  return size;
}

long long Block::GetSizeWithout2(int d1, int d2) const {
  if (IsEmpty()) return 0;
  long long size = 1;
  for (int i = 0; i < GetRank(); ++i)
    if (i != d1 - 1 && i != d2 - 1) size *= ranges_[i].GetCount();
  return size;
}

bool Block::IsLeft(int d, int a) const {
  return d >= 1 && d <= GetRank() && ranges_[d - 1].IsLeft(a);
}

bool Block::IsRight(int d, int a) const {
  return d >= 1 && d <= GetRank() && ranges_[d - 1].IsRight(a);
}

// Dimensions beyond the end of a width list count as having width 0.
bool Block::IsBoundIn(const std::vector<int>& low, const std::vector<int>& high) const {
  for (int i = 0; i < GetRank(); ++i) {
    const int lw = i < static_cast<int>(low.size()) ? low[i] : 0;
    const int hw = i < static_cast<int>(high.size()) ? high[i] : 0;
    if (!ranges_[i].CoversWidths(lw, hw)) return false;
  }
  return true;
}

Block Block::operator^(const Block& o) const {
  // Tested before the ranks, because an empty block has rank 0 and would otherwise stop the
  // program as a mismatch.
  if (IsEmpty() || o.IsEmpty()) return Block();
  if (GetRank() != o.GetRank()) PredictorStop("Wrong call operator^");
  std::vector<IndexRange> ranges;
  for (int i = 0; i < GetRank(); ++i) {
    IndexRange r = ranges_[i] ^ o.ranges_[i];
    if (r.IsEmpty()) return Block();
    ranges.push_back(r);
  }
  return Block(ranges);
}

}  // namespace txm::predlib
