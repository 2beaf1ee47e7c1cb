/*
 * Lets a test drive the predictor through run-time calls instead of building its objects directly.
 * The helpers fill a parameter record and pass it to Issue, which wraps it in an RtsCall and picks
 * the handler by call code. Objects are named by integer ids kept in shared tables, so a view is
 * created and distributed before an array is aligned on it. CallMachine supplies the processor
 * grid and clears those tables around each use.
 */
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "machine_fixture.h"
#include "predlib/object_tables.h"
#include "predlib/rts_call.h"

namespace txm::predlib::tests {

// Issues run-time calls as the scheme replay does: fill, share the times,
// hand to the handler, destroy.
template <class T>
void Issue(int code, T params, double time = 1e-6, double time2 = 1e-6) {
  using namespace txm::predlib;
  // The call lives only for this function. T has to be the parameter type that belongs to the
  // code, since nothing here checks the pair.
  RtsCall call;
  call.code = code;
  call.params = std::make_unique<T>(std::move(params));
  call.time = time;
  call.time2 = time2;
  // Comes after both times are set, because the shares are made from them, and before the handler
  // runs.
  call.set_proc_shares();
  switch (code) {
    case 6: case 7: case 8: case 9: case 12: case 18: case 41: call.ModelArrayCall(); break;
    case 3: case 10: case 11: case 13: case 26: case 27: case 42: case 77: case 78: case 79:
    case 80: case 82: case 83: case 84: case 85: call.ModelAMCall(); break;
    case 4: case 5: case 28: case 29: case 49: case 51: case 52: call.ModelReductionCall(); break;
    case 32: case 33: case 34: case 55: call.ModelParLoopCall(); break;
    // Every code not listed above ends up here, a mistyped one included.
    default: call.ModelShadowCall(); break;
  }
}

inline txm::predlib::IdParams Id(int id) {
  txm::predlib::IdParams p;
  p.ID = id;
  return p;
}

inline void CreateView(int id, std::vector<int> sizes) {
  txm::predlib::CreateAMViewParams v;
  v.AMViewID = id;
  v.SizeArray = std::move(sizes);
  Issue(11, v);
}

inline void DistributeView(int id, std::vector<int> axis) {
  txm::predlib::DistributeAMViewParams d;
  d.AMViewID = id;
  d.AxisArray = std::move(axis);
  Issue(27, d);
}

// Shadow widths 0 unless given.
inline void CreateArray(int id, std::vector<int> sizes, int elem = 8, std::vector<int> low = {},
                        std::vector<int> high = {}) {
  txm::predlib::CreateArrayParams p;
  p.ArrayPtr = id;
  p.ElementSize = elem;
  p.LowShdWidthArray = low.empty() ? std::vector<int>(sizes.size(), 0) : low;
  p.HiShdWidthArray = high.empty() ? std::vector<int>(sizes.size(), 0) : high;
  // Moved last: the default shadow widths above still need the number of dimensions from sizes.
  p.SizeArray = std::move(sizes);
  Issue(9, p);
}

// Coefficients 1 and constants 0 unless given.
inline void AlignOnView(int array, int view, std::vector<int> axis, std::vector<int> coef = {},
                        std::vector<int> cons = {}) {
  txm::predlib::AlignArrayParams p;
  p.ArrayPtr = array;
  // The view's id goes into both target fields.
  p.TargetArrayPtr = p.TargetAMViewID = view;
  p.TargetKind = 1;
  p.CoeffArray = coef.empty() ? std::vector<int>(axis.size(), 1) : coef;
  p.ConstArray = cons.empty() ? std::vector<int>(axis.size(), 0) : cons;
  p.AxisArray = std::move(axis);
  Issue(12, p);
}

// A machine of the given grid with empty object tables.
struct CallMachine : Machine {
  explicit CallMachine(const std::vector<int>& sizes, int net = 0) : Machine(sizes, net) {
    txm::predlib::ResetPredictorTables();
  }
  // Runs before the base destructor, so the tables are emptied while the machine's own members
  // still exist.
  ~CallMachine() { txm::predlib::ResetPredictorTables(); }
  // Only what was booked on the root interval itself shows up here.
  const txm::predlib::ProcTimes& Times(int p) const { return root->GetProcRecord(p); }
};

}  // namespace txm::predlib::tests
