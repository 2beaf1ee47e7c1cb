// Handlers of the copies between array sections and buffers.
#include "predlib/block.h"
#include "predlib/comm_cost.h"
#include "predlib/current_interval.h"
#include "predlib/interval.h"
#include "predlib/model_darray.h"
#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

// Id 0 stands for a plain buffer and gives null, as does an id with no entry, so the callers below
// treat both alike. The array stays owned by its table entry.
const DArray* ArrayOf(int id) {
  if (id == 0) return nullptr;
  DArrayEntry* e = FindArray(id);
  return e ? e->array.get() : nullptr;
}

// The communication time of the copy; 0 between two buffers.
double CopyTime(const CopyArrayParams& p) {
  const DArray* from = ArrayOf(p.FromArrayID);
  const DArray* to = ArrayOf(p.ToArrayID);
  if (from && to)
    return DArray::ArrayCopy(from, p.FromInitIndexArray, p.FromLastIndexArray, p.FromStepArray,
                             to, p.ToInitIndexArray, p.ToLastIndexArray, p.ToStepArray);
  if (from) return from->ArrayCopy(p.FromInitIndexArray, p.FromLastIndexArray, p.FromStepArray, 1);
  if (to) return to->ArrayCopy(p.ToInitIndexArray, p.ToLastIndexArray, p.ToStepArray, 0);
  return 0.0;
}

// Whole dimensions for init -1, as the copy's cost takes them.
void WholeDims(const DArray& a, std::vector<int>& init, std::vector<int>& last,
               std::vector<int>& step) {
  // Vectors shorter than the rank are padded with -1 and so mean whole dimensions. A dimension of
  // size 10 becomes 0..9 with step 1.
  init.resize(a.Rank(), -1);
  last.resize(a.Rank(), -1);
  step.resize(a.Rank(), 1);
  for (int i = 0; i < a.Rank(); ++i)
    if (init[i] == -1) {
      init[i] = 0;
      last[i] = a.GetDimSize(i + 1) - 1;
      step[i] = 1;
    }
}

// Each processor computes its part of the copied section.
void BookComputation(const CopyArrayParams& p, const std::vector<double>& T) {
  const DArray* to = ArrayOf(p.ToArrayID);
  // The destination decides who computes; the source's distribution is used only when the copy
  // goes to a buffer.
  const DArray* on = to ? to : ArrayOf(p.FromArrayID);
  if (!on) return;
  std::vector<int> init = to ? p.ToInitIndexArray : p.FromInitIndexArray;
  std::vector<int> last = to ? p.ToLastIndexArray : p.FromLastIndexArray;
  std::vector<int> step = to ? p.ToStepArray : p.FromStepArray;
  WholeDims(*on, init, last, step);
  std::vector<IndexRange> ranges;
  // A descending range is turned round so that its bounds ascend: init 9, last 0, step -3 becomes
  // 0, 9, 3.
  for (size_t d = 0; d < init.size(); ++d)
    ranges.push_back(step[d] < 1 ? IndexRange::AsComputed(last[d], init[d], -step[d])
                                 : IndexRange::AsComputed(init[d], last[d], step[d]));
  const Block section(ranges);
  const long long total = on->GetSectionSize(init, last, step);
  const int P = GetCurrentProcCount();
  bool holder_seen = false;
  for (int i = 0; i < P && i < static_cast<int>(T.size()); ++i) {
    const int proc = currentVM->GetProcNumber(i);
    // An empty section also takes this branch, which keeps the division by total below from
    // meeting zero.
    if (total == 0 || (to && to->IsReplicated())) {
      AddTimeToCurrent(kTimeUser, proc, T[i]);
      // After the first holder, the others repeat the work.
      if (holder_seen) AddTimeToCurrent(kTimeInsuffUser, proc, T[i]);
      if (!Block(on, i, 1).IsEmpty()) holder_seen = true;
      continue;
    }
    // The processor's block cut with the section gives its share: with T[i] = 2.0 and 25 of 100
    // elements held, 0.5 is booked.
    const long long held = (Block(on, i, 1) ^ section).GetBlockSize();
    AddTimeToCurrent(kTimeUser, proc, T[i] * held / total);
  }
}

}  // namespace

void RtsCall::CopyArray() {
  const auto& p = Get<CopyArrayParams>();
  if (p.FromArrayID == 0 && p.ToArrayID == 0) return;
  const double comm = CopyTime(p);
  BookComputation(p, time_shares);
  // A copy out of a buffer books computation only, with no communication time and no count of a
  // remote operation.
  if (p.FromArrayID == 0) return;
  SyncProcsToMaxClock(kTimeRemote);
  AddTimeToAllProcs(kTimeRemote, comm);
  ++CurrInterval->Remote_ops;
}

// Books no time itself: the start and the shares are kept under the copy flag, and WaitCopy
// charges what is still outstanding.
void RtsCall::StartCopy() {
  const auto& p = Get<CopyArrayParams>();
  // Each processor's share of the copy comes from the matrix's time.
  std::vector<double> shares;
  // The cost code fills this local vector through the global pointer, which must be null again
  // before the function returns or it would dangle.
  CommProcTimes = &shares;
  const double comm = CopyTime(p);
  CommProcTimes = nullptr;
  const int P = GetCurrentProcCount();
  // Entries the cost code did not provide get the whole communication time.
  shares.resize(P, comm);
  DArrayFlagEntry& e = dArrayFlags.Add(p.CopyFlagID);
  e.ProcessTimes = shares;
  e.time_start = GetProcClock(currentVM->GetProcNumber(0));
  e.time_end = e.time_start + comm;
  ++CurrInterval->Remote_ops;
}

void RtsCall::WaitCopy() {
  const int id = Get<IdParams>().ID;
  DArrayFlagEntry* e = dArrayFlags.Find(id);
  if (!e) return;
  const double start = e->time_start;
  for (int i = 0; i < GetCurrentProcCount(); ++i) {
    const int p = currentVM->GetProcNumber(i);
    const double c = GetProcClock(p);
    const double own = p < static_cast<int>(e->ProcessTimes.size()) ? e->ProcessTimes[p] : 0.0;
    // With start 10 and share 4, a clock of 12 leaves 2 to wait and a clock of 15 leaves nothing.
    // A clock of 8 would give 6, which is capped at 4; the missing 2 are booked below as a raise
    // of the clock to the start.
    double outstanding = start + own - c;
    if (outstanding > own) outstanding = own;
    if (outstanding > 0.0) AddTimeToCurrent(kTimeRemote, p, outstanding);
    if (c < start) AddSynchToCurrent(kTimeRaiseClock, p, start - c);
  }
  dArrayFlags.Remove(id);
}

}  // namespace txm::predlib
