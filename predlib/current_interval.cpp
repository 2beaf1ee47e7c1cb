/*
 * Books time on the interval the modelled program is in and moves that position through the
 * interval tree. Bookings go through Current, which stops the program when no interval is open.
 * EnterInterval descends to a child and ExitInterval returns to its parent, so the two must be
 * paired for IntervalLevel to match the depth.
 */
#include "predlib/current_interval.h"

#include "predlib/interval.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

Interval& Current() {
  PredictorAssert(CurrInterval != nullptr, "CurrInterval != NULL", "interval");
  return *CurrInterval;
}

}  // namespace

void AddTimeToCurrent(int type, int proc, double delta) { Current().AddTime(type, proc, delta); }

void AddTimeToAllProcs(int type, double delta) { Current().AddTimeAll(type, delta); }

void AddTimeVectorToCurrent(int type, const std::vector<double>& deltas) {
  Current().AddTimeVector(type, deltas);
}

void AddSynchToCurrent(int type, int proc, double delta) { Current().AddSynch(type, proc, delta); }

void AddTimeVariationToCurrent(int type, int proc, double delta) {
  Current().AddTimeVariation(type, proc, delta);
}

double GetProcClock(int proc) {
  PredictorAssert(proc >= 0 && proc < static_cast<int>(ProcClocks.size()),
                  "proc < ProcClocks.size()", "interval");
  return ProcClocks[proc];
}

void SyncProcsToMaxClock(int type) {
  int n = GetCurrentProcCount();
  double m = 0.0;
  for (int i = 0; i < n; ++i) {
    // Clocks are indexed by machine number, so the index within currentVM is converted first.
    double c = GetProcClock(currentVM->GetProcNumber(i));
    if (c > m) m = c;
  }
  for (int i = 0; i < n; ++i) {
    int p = currentVM->GetProcNumber(i);
    // The gap is taken once, before both bookings, so they get the same amount. Clocks 3, 5 and 4
    // give gaps 2, 0 and 1.
    double gap = m - GetProcClock(p);
    AddSynchToCurrent(type, p, gap);
    AddTimeToCurrent(type, p, gap);
  }
}

void EnterInterval(int type, int line, const std::string& file, int expr) {
  Interval& cur = Current();
  ++IntervalLevel;
  for (int i = 0; i < cur.ChildCount(); ++i) {
    Interval* child = cur.GetChild(i);
    // Re-entering the same place, as in a loop, reuses its child and raises the count instead of
    // adding another node.
    if (child->GetType() == type && child->GetLine() == line && child->GetFile() == file &&
        child->GetExpr() == expr) {
      child->IncCount();
      CurrInterval = child;
      return;
    }
  }
  CurrInterval = new Interval(line, file, type, expr, &cur);
}

void ExitInterval() {
  Interval& cur = Current();
  // Done while the interval is still at hand, before the parent becomes current.
  cur.CalcIdleAndImbalance();
  CurrInterval = cur.GetParent();
  --IntervalLevel;
}

}  // namespace txm::predlib
