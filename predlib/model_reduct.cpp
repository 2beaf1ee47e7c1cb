// Handlers of the reduction calls.
#include <cstdio>
#include <string>

#include "predlib/current_interval.h"
#include "numtext/fixed.h"
#include "predlib/interval.h"
#include "predlib/model_amview.h"
#include "predlib/model_darray.h"
#include "predlib/model_parloop.h"
#include "predlib/object_tables.h"
#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

// For each loop dimension, the dimension of the mapped object (numbered
// from 1) that the mapping's axis vector ties to it, 0 for none.
std::vector<int> ObjectDimsOfLoop(const ParLoopRecord& info) {
  // Turns the axis vector round: for rank 2 the axes {2, 0, 1} give {3, 1}. Values outside 1..Rank
  // are skipped, and when two object dimensions name the same loop dimension the first one stays.
  std::vector<int> dims(info.Rank > 0 ? info.Rank : 0, 0);
  for (int j = 0; j < static_cast<int>(info.AxisArray.size()); ++j) {
    const int i = info.AxisArray[j];
    if (i >= 1 && i <= info.Rank && dims[i - 1] == 0) dims[i - 1] = j + 1;
  }
  return dims;
}

// The reduction time along the mapping of the last parallel loop.
double ReductionTime(const RedGroup& group) {
  // An unmapped loop, or one whose array or view is no longer in the tables, makes the reduction
  // cost 0.
  const ParLoopRecord& info = ParLoopInfo;
  std::vector<int> dims = ObjectDimsOfLoop(info);
  if (info.MapKind == kOnArray) {
    DArrayEntry* a = FindArray(info.MapObjID);
    return a ? group.ReduceTimeOnArray(*a->array, info.Rank, dims) : 0.0;
  }
  if (info.MapKind == kOnAMView) {
    AMViewEntry* v = FindAMView(info.MapObjID);
    if (!v) return 0.0;
    // The loop form takes machine dimensions: those the template
    // dimensions of the loop's dimensions are distributed over.
    for (int& d : dims) {
      // Only a block rule yields a machine dimension; untied dimensions and other kinds of
      // distribution become 0.
      const DistRule* rule = d > 0 ? v->view->TemplateRule(d) : nullptr;
      d = rule && rule->kind == kDistBlock ? rule->paxis : 0;
    }
    return group.ReduceTimeOnLoop(*v->view, info.Rank, dims);
  }
  return 0.0;
}

}  // namespace

void RtsCall::CreateRedGroup() {
  // The group is bound to the machine current at its creation, so it must not outlive that
  // machine.
  auto group = std::make_unique<RedGroup>(currentVM);
  RedGroups.Add(Get<IdParams>().ID).group = std::move(group);
}

void RtsCall::CreateRedVar() {
  const auto& p = Get<CreateRedVarParams>();
  // Type 4 has 8-byte elements and types 1 to 3 have 4-byte ones; other types get size 0.
  const int elem = p.RedType == 4 ? 8 : (p.RedType >= 1 && p.RedType <= 3 ? 4 : 0);
  auto var = std::make_unique<RedVar>(elem, p.RedCount, p.LocSize);
  RedVars.Add(p.RedVarID).var = std::move(var);
}

void RtsCall::InsertRedVar() {
  const auto& p = Get<InsertRedVarParams>();
  RedGroupEntry* g = RedGroups.Find(p.RedGroupID);
  RedVarEntry* v = RedVars.Find(p.RedVarID);
  // The group receives a bare pointer while the table entry keeps ownership, which is why
  // DeleteRedVar has to visit the groups. If either id is unknown nothing is inserted.
  if (g && v) g->group->AddRV(v->var.get());
}

void RtsCall::StartReduction() {
  const int id = Get<IdParams>().ID;
  Reductions.Add(id);
  // Levelling comes before the start is read, so that processor 0's clock can stand for all of
  // them.
  SyncProcsToMaxClock(kTimeReduction);
  const double start = GetProcClock(currentVM->GetProcNumber(0));
  Reductions.Find(id)->time_start = start;
  ++CurrInterval->Reduction_ops;
}

// The length of the reduction is worked out here and not at the start, from the loop mapping
// recorded at the time of the wait. A reduction that was not started, or whose group is gone, is
// ignored.
void RtsCall::WaitReduction() {
  const int id = Get<IdParams>().ID;
  StartedEntry* r = Reductions.Find(id);
  RedGroupEntry* g = RedGroups.Find(id);
  if (!r || !g) return;
  const double start = r->time_start;
  const double end = start + ReductionTime(*g->group);
  r->time_end = end;
  for (int i = 0; i < GetCurrentProcCount(); ++i) {
    const int p = currentVM->GetProcNumber(i);
    const double c = GetProcClock(p);
    std::string line = "red.proc[" + std::to_string(i) + "] ";  // the reals as "%f"
    numtext::append_fixed(line, c, 6);
    line += " -> ";
    numtext::append_fixed(line, end, 6);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Time since the start counts as overlap, and only the rest is waiting: for a start of 20 and
    // a cost of 3, a clock of 21 books 1 and 2, a clock of 25 books 5 and no wait.
    AddTimeToCurrent(kTimeReductionOverlap, p, c - start);
    if (c < end) AddTimeToCurrent(kTimeReduction, p, end - c);
  }
  Reductions.Remove(id);
}

void RtsCall::DeleteRedGroup() { RedGroups.Remove(Get<IdParams>().ID); }

void RtsCall::DeleteRedVar() {
  const int id = Get<IdParams>().ID;
  // No group may keep a pointer at the destroyed variable.
  if (RedVarEntry* v = RedVars.Find(id)) {
    // Every group is visited, because one variable may have been inserted into several.
    for (int i = 0; i < RedGroups.Count(); ++i) RedGroups.At(i).group->DelRV(v->var.get());
  }
  RedVars.Remove(id);
}

// Codes 49, 51, 52 and 4 share one id: the group's id is also the key of its running reduction.
void RtsCall::ModelReductionCall() {
  switch (code) {
    case 4: DeleteRedGroup(); break;
    case 5: InsertRedVar(); break;
    case 28: CreateRedVar(); break;
    case 29: DeleteRedVar(); break;
    case 49: CreateRedGroup(); break;
    case 51: StartReduction(); break;
    case 52: WaitReduction(); break;
    default: ModelDefaultCall(); break;
  }
}

}  // namespace txm::predlib
