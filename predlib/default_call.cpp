// The booking of a call that has no model of its own.
#include <vector>

#include "predlib/current_interval.h"
#include "predlib/rts_call.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

void RtsCall::ModelDefaultCall() {
  const int P = GetCurrentProcCount();
  AddTimeVectorToCurrent(kTimeUser, time_shares);
  if (time2 != 0.0) AddTimeVectorToCurrent(kTimeSystem, time2_shares);
  // What the other processors repeat.
  auto repeated = [P](const std::vector<double>& v) {
    std::vector<double> out;
    for (double t : v) out.push_back((P - 1) * t / P);
    return out;
  };
  AddTimeVectorToCurrent(kTimeInsuffSystem, repeated(time2_shares));
  AddTimeVectorToCurrent(kTimeInsuffUser, repeated(time_shares));
}

}  // namespace txm::predlib
