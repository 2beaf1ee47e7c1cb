// The realignment and copy costs of DArray, which need the communication matrix.
#include <cstddef>

#include "predlib/amview.h"
#include "predlib/block.h"
#include "predlib/comm_cost.h"
#include "predlib/darray.h"
#include "predlib/stop.h"

namespace txm::predlib {

namespace {

// The cost of moving the array from its present layout to the one that
// align gives it; none for a new or an unaligned array.
template <class Align>
double Realign(DArray& a, bool new_array, Align align) {
  // A new array that is already aligned still leaves its present view before align() gives it
  // another; only the cost is skipped.
  if (!a.IsAligned() || new_array) {
    if (a.IsAligned()) a.GetAMView()->DelDA(&a);
    align();
    return 0.0;
  }
  // The old layout has to be copied before DelDA and align(), because align() replaces the
  // alignment held in a. The copy keeps the former view and rules, which is what Update compares
  // with the new state.
  DArray old(a);
  // The matrix is made for the processor system of the view being left, so it is taken while a
  // still points at that view.
  CommCost cost(a.GetAMView()->GetVM());
  a.GetAMView()->DelDA(&a);
  align();
  cost.Update(old, a);
  return cost.GetCost();
}

}  // namespace

double DArray::RAlnDA(AMView* view, const std::vector<int>& axis, const std::vector<int>& coef,
                      const std::vector<int>& cons, int new_array) {
  // The check runs before Realign, so a wrong view stops the call while the array is still
  // attached to its old one.
  if (!view || !view->IsDistributed()) PredictorStop("Wrong call RAlnDA");
  return Realign(*this, new_array != 0, [&] { AlnDA(view, axis, coef, cons); });
}

double DArray::RAlnDA(const DArray* target, const std::vector<int>& axis,
                      const std::vector<int>& coef, const std::vector<int>& cons, int new_array) {
  if (!target || !target->IsAligned()) PredictorStop("Wrong call RAlnDA");
  // The lambda holds references to the arguments, which is sound because Realign calls it before
  // returning.
  return Realign(*this, new_array != 0, [&] { AlnDA(target, axis, coef, cons); });
}

double DArray::RDisAM(const std::vector<int>& axis, const std::vector<int>& params, int new_view) {
  if (!view_) PredictorStop("Wrong call RDisAM");
  return view_->RDisAM(axis, params, new_view);
}

namespace {

// An index past the end reads as 0, which ArrayCopy turns into a stride of 1.
int At(const std::vector<int>& v, std::size_t i) { return i < v.size() ? v[i] : 0; }

// Whole dimensions for init -1; the last index cut to the extent when asked.
void Normalise(const DArray& a, std::vector<int>& init, std::vector<int>& last,
               std::vector<int>& step, bool cut_last) {
  const std::size_t r = a.Rank();
  // Short vectors are filled so that a dimension without an init counts as whole; entries beyond
  // the rank are dropped.
  init.resize(r, -1);
  last.resize(r, -1);
  step.resize(r, 1);
  for (std::size_t i = 0; i < r; ++i) {
    const int n = a.GetDimSize(static_cast<int>(i) + 1);
    // An init of -1 overrides the given last and step. With extent 10 it becomes 0..9 step 1,
    // while init 2 and last 15 become 2..9 if cut_last is set and stay 2..15 if not.
    if (init[i] == -1) {
      init[i] = 0;
      last[i] = n - 1;
      step[i] = 1;
    } else if (cut_last && last[i] > n - 1) {
      last[i] = n - 1;
    }
  }
}

// A dimension with a step below 1 runs from last to init.
Block SectionBlock(const std::vector<int>& init, const std::vector<int>& last,
                   const std::vector<int>& step) {
  std::vector<IndexRange> ranges;
  for (std::size_t i = 0; i < init.size(); ++i) {
    // Block ranges run upwards, so a descending section is turned round: init 9, last 1, step -2
    // becomes 1..9 with step 2.
    if (step[i] < 1)
      ranges.push_back(IndexRange::AsComputed(last[i], init[i], -step[i]));
    else
      ranges.push_back(IndexRange::AsComputed(init[i], last[i], step[i]));
  }
  return Block(ranges);
}

}  // namespace

double DArray::ArrayCopy(const DArray* src, std::vector<int> si, std::vector<int> sl,
                         std::vector<int> ss, const DArray* dst, std::vector<int> di,
                         std::vector<int> dl, std::vector<int> ds) {
  if (!src || !dst || src->Rank() != dst->Rank()) PredictorStop("Wrong call ArrayCopy");
  Normalise(*src, si, sl, ss, true);
  Normalise(*dst, di, dl, ds, false);
  CommCost cost(src->IsAligned() ? src->GetAMView()->GetVM() : nullptr);
  // Both sections must hold elements. This is tested before the replicated shortcuts, so an empty
  // section stops the call even where the copy would cost nothing.
  if (src->GetSectionSize(si, sl, ss) == 0 || dst->GetSectionSize(di, dl, ds) == 0)
    PredictorStop("Wrong call ArrayCopy");
  if (src->IsReplicated()) return 0.0;
  if (dst->IsReplicated()) {
    cost.CopyUpdate(*src, SectionBlock(si, sl, ss));
    return cost.GetCost();
  }
  const Block dsection = SectionBlock(di, dl, ds);
  for (int k = 0; k < cost.ProcCount(); ++k) {
    // The part of the destination section that processor k holds; a processor holding none of it
    // receives nothing.
    Block held = Block(dst, k, 1) ^ dsection;
    if (held.IsEmpty()) continue;
    // The destination indices held by k, as the source indices copied there.
    std::vector<IndexRange> ranges;
    for (int d = 0; d < held.GetRank(); ++d) {
      const int dstep = At(ds, d) == 0 ? 1 : At(ds, d);
      // An index's distance from di in destination steps is its element number in the section, and
      // the same number of source steps from si gives the source index. With di 10, ds 1, si 0 and
      // ss 2, held indices 12..14 become source indices 4..8 with step 2.
      const int lo = si[d] + (held.GetLower(d) - di[d]) / dstep * ss[d];
      const int hi = si[d] + (held.GetUpper(d) - di[d]) / dstep * ss[d];
      if (ss[d] < 1)
        ranges.push_back(IndexRange::AsComputed(hi, lo, -ss[d]));
      else
        ranges.push_back(IndexRange::AsComputed(lo, hi, ss[d]));
    }
    cost.CopyUpdateDistr(*src, Block(ranges), k);
  }
  return cost.GetCost();
}

double DArray::ArrayCopy(std::vector<int> init, std::vector<int> last, std::vector<int> step,
                         int) const {
  Normalise(*this, init, last, step, true);
  CommCost cost(IsAligned() ? GetAMView()->GetVM() : nullptr);
  if (GetSectionSize(init, last, step) == 0) PredictorStop("Wrong call ArrayCopy");
  if (IsReplicated()) return 0.0;
  const Block section = SectionBlock(init, last, step);
  // Memory that is not distributed exists on every processor, so each k is charged for the whole
  // section rather than for a share of it.
  for (int k = 0; k < cost.ProcCount(); ++k) cost.CopyUpdateDistr(*this, section, k);
  return cost.GetCost();
}

}  // namespace txm::predlib
