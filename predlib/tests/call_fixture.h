#pragma once

#include <memory>
#include <utility>

#include "machine_fixture.h"
#include "predlib/object_tables.h"
#include "predlib/rts_call.h"

namespace predlib_test {

// Issues run-time calls as the scheme replay does: fill, share the times,
// hand to the handler, destroy.
template <class T>
void Issue(int code, T params, double time = 1e-6, double time2 = 1e-6) {
  using namespace txm::predlib;
  RtsCall call;
  call.code = code;
  call.params = std::make_unique<T>(std::move(params));
  call.time = time;
  call.time2 = time2;
  call.set_proc_shares();
  switch (code) {
    case 6: case 7: case 8: case 9: case 12: case 18: case 41: call.ModelArrayCall(); break;
    case 3: case 10: case 11: case 13: case 26: case 27: case 42: case 77: case 78: case 79:
    case 80: case 82: case 83: case 84: case 85: call.ModelAMCall(); break;
    case 4: case 5: case 28: case 29: case 49: case 51: case 52: call.ModelReductionCall(); break;
    case 32: case 33: case 34: case 55: call.ModelParLoopCall(); break;
    default: call.ModelShadowCall(); break;
  }
}

inline txm::predlib::IdParams Id(int id) {
  txm::predlib::IdParams p;
  p.ID = id;
  return p;
}

// A machine of the given grid with empty object tables.
struct CallMachine : Machine {
  explicit CallMachine(const std::vector<int>& sizes, int net = 0) : Machine(sizes, net) {
    txm::predlib::ResetPredictorTables();
  }
  ~CallMachine() { txm::predlib::ResetPredictorTables(); }
  const txm::predlib::ProcTimes& Times(int p) const { return root->GetProcRecord(p); }
};

}  // namespace predlib_test
