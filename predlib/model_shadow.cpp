// Handlers of the shadow-edge exchange calls.
#include "predlib/model_shadow.h"

#include <string>

#include "predlib/current_interval.h"
#include "predlib/interval.h"
#include "predlib/model_darray.h"
#include "predlib/model_parloop.h"
#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

int ShdElemSize = 0;
ShdGroup* AcrossLowGroup = nullptr;
ShdGroup* AcrossHighGroup = nullptr;

ShdGroupEntry* FindShdGroup(int id) { return ShdGroups.Find(id); }

namespace {

double Proc0Clock() { return GetProcClock(currentVM->GetProcNumber(0)); }

// An exchange of the group from processor 0's clock for the group's time.
void Start(int group_id) {
  // An unknown group still gets an entry, of zero length, so that a later WaitShadow finds it and
  // does not stop the run. No clock is moved here.
  ShdGroupEntry* g = FindShdGroup(group_id);
  const double cost = g ? g->group->GetCost() : 0.0;
  StartedEntry& s = Shadows.Add(group_id);
  s.time_start = Proc0Clock();
  s.time_end = s.time_start + cost;
  ++CurrInterval->Shadow_ops;
}

// With record_size false, ShdElemSize keeps the size left by an earlier insert. An unknown group
// or array makes the call do nothing, the recording included.
void Insert(const InsertShadowParams& p, const std::vector<int>& low,
            const std::vector<int>& high, int corner, bool record_size) {
  ShdGroupEntry* g = FindShdGroup(p.ShadowGroupID);
  DArrayEntry* a = FindArray(p.ArrayPtr);
  if (!g || !a) return;
  // Recorded by both inserts: an ACROSS loop inserts without corners, and
  // its messages carry its own arrays' elements.
  if (record_size) ShdElemSize = a->array->GetElemSize();
  g->group->AddBound(a->array.get(), low, high, corner);
}

// A width given as the first and last index of the edge.
std::vector<int> WidthsOf(const std::vector<int>& first, const std::vector<int>& last) {
  // A first index of -1 means that last already holds the width; otherwise both ends count, so
  // 2..4 gives 3. The result is as long as the shorter vector.
  std::vector<int> w;
  for (size_t i = 0; i < first.size() && i < last.size(); ++i)
    w.push_back(first[i] == -1 ? last[i] : last[i] - first[i] + 1);
  return w;
}

// The id must not be 0, which the record uses for no loop.
void SetLoopID(int id) {
  ParLoopInfo.ID = id;
  PredictorAssert(ParLoopInfo.ID != 0, "ParLoopInfo.ID = params->ID", "modelshadow");
}

}  // namespace

void RtsCall::CreateShadowGroup() {
  ShdGroupEntry& e = ShdGroups.Add(Get<CreateShadowGroupParams>().ShadowGroupID);
  e.group = std::make_unique<ShdGroup>();
  e.ProcTimes.assign(GlobalProcCount > 0 ? GlobalProcCount : 0, 0.0);
}

void RtsCall::InsertShadow() {
  const auto& p = Get<InsertShadowParams>();
  Insert(p, p.LowShdWidthArray, p.HiShdWidthArray, p.CornerFlag, true);
}

void RtsCall::InsertShadowNoCorner() {
  const auto& p = Get<InsertShadowParams>();
  Insert(p, p.LowShdWidthArray, p.HiShdWidthArray, 0, true);
}

// Code 63 passes the corner flag on; code 64 shares the handler and inserts without corners.
void RtsCall::InsertShadowByIndex() {
  const auto& p = Get<InsertShadowParams>();
  Insert(p, WidthsOf(p.InitLowShdIndex, p.LastLowShdIndex),
         WidthsOf(p.InitHiShdIndex, p.LastHiShdIndex), code == 63 ? p.CornerFlag : 0, false);
}

// Unlike StartShadowInLoop, this starts from processor 0's clock without levelling the others.
void RtsCall::StartShadow() { Start(Get<IdParams>().ID); }

void RtsCall::WaitShadow() {
  const int id = Get<IdParams>().ID;
  StartedEntry* s = Shadows.Find(id);
  // A wait for an exchange never started: the run cannot be modelled.
  if (!s) PredictorStop("Wrong call WaitShadow: shadow group " + std::to_string(id) + " was not started");
  const double start = s->time_start, end = s->time_end;
  for (int i = 0; i < GetCurrentProcCount(); ++i) {
    const int p = currentVM->GetProcNumber(i);
    const double c = GetProcClock(p);
    // For an exchange from 5 to 9, a clock of 6 books 1 as overlap and 3 as waiting.
    AddTimeToCurrent(kTimeShadowOverlap, p, c - start);
    if (c < end) AddTimeToCurrent(kTimeShadow, p, end - c);
  }
  // The entry is used up, so a second wait without a new start stops the run.
  Shadows.Remove(id);
}

void RtsCall::ShadowInLoop() {
  const auto& p = Get<ShadowInLoopParams>();
  ParLoopRecord& info = ParLoopInfo;
  ShdGroupEntry* a = FindShdGroup(p.AcrossGroupID);
  // The loop takes the element size recorded by the latest insert, so the loop must be created and
  // the arrays inserted before this call.
  if (info.Loop && a) info.Loop->SetAcrossGroup(a->group->GetCommCost(), ShdElemSize);
  // Without a renewed group the in-loop flag stays as it was, and this call alone does not send
  // ExecParLoop down its ACROSS path.
  if (p.RenewGroupID == 0) {
    ++CurrInterval->Shadow_ops;
    return;
  }
  ShdGroupEntry* r = FindShdGroup(p.RenewGroupID);
  info.AcrossGroup = AcrossLowGroup = a ? a->group.get() : nullptr;
  info.RenewGroup = AcrossHighGroup = r ? r->group.get() : nullptr;
  info.InLoopExchange = true;
  info.InLoopGroupID = p.RenewGroupID;
  StartedEntry& s = Shadows.Add(p.RenewGroupID);
  // The entry has zero length because the time of this exchange is booked by ExecParLoop;
  // EndParLoop only removes it.
  s.time_start = s.time_end = Proc0Clock();
  ++CurrInterval->Shadow_ops;
}

void RtsCall::StartShadowInLoop() {
  const auto& p = Get<ShadowInParLoopParams>();
  SetLoopID(p.ID);
  // Must precede Start, which takes processor 0's clock as the common beginning.
  SyncProcsToMaxClock(kTimeShadow);
  Start(p.ShadowGroupID);
}

// Only marks the exchange: EndParLoop books its overlap and waiting and removes it. The group has
// to be started by another call, since without an entry in Shadows the loop's end books nothing.
void RtsCall::FinishShadowWithLoop() {
  const auto& p = Get<ShadowInParLoopParams>();
  SetLoopID(p.ID);
  ParLoopInfo.PendingExchange = true;
  ParLoopInfo.PendingGroupID = p.ShadowGroupID;
}

void RtsCall::DeleteShadowGroup() {
  const int id = Get<IdParams>().ID;
  ShdGroupEntry* g = FindShdGroup(id);
  // Nothing may go on pointing at the destroyed group.
  if (g) {
    ShdGroup* group = g->group.get();
    if (AcrossLowGroup == group) AcrossLowGroup = nullptr;
    if (AcrossHighGroup == group) AcrossHighGroup = nullptr;
    if (ParLoopInfo.AcrossGroup == group) ParLoopInfo.AcrossGroup = nullptr;
    if (ParLoopInfo.RenewGroup == group) ParLoopInfo.RenewGroup = nullptr;
    // The loop holds the group's cost object rather than the group, so it needs its own check. It
    // is detached before the removal below and keeps its element size.
    if (ParLoopInfo.Loop && ParLoopInfo.Loop->GetAcrossGroup() == group->GetCommCost())
      ParLoopInfo.Loop->SetAcrossGroup(nullptr, ParLoopInfo.Loop->GetAcrossElemSize());
  }
  ShdGroups.Remove(id);
}

// Codes 63 and 64 share a handler that looks at the code again. Code 68 has no effect on the
// model, and code 69 is only counted.
void RtsCall::ModelShadowCall() {
  switch (code) {
    case 47: FinishShadowWithLoop(); break;
    case 54: StartShadowInLoop(); break;
    case 60: CreateShadowGroup(); break;
    case 61: InsertShadow(); break;
    case 62: InsertShadowNoCorner(); break;
    case 63:
    case 64: InsertShadowByIndex(); break;
    case 65: StartShadow(); break;
    case 66: WaitShadow(); break;
    case 67: DeleteShadowGroup(); break;
    case 68: break;
    case 69: ++CurrInterval->Shadow_ops; break;
    case 70: ShadowInLoop(); break;
    default: ModelDefaultCall(); break;
  }
}

}  // namespace txm::predlib
