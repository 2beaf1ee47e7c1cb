/*
 * Divides a call's user and system times by each processor's power: 6 seconds at power 2 become 3.
 */
#include "predlib/rts_call.h"

#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::predlib {

void RtsCall::set_proc_shares() {
  const int n = GetCurrentProcCount();
  time_shares.resize(n, 0.0);
  time2_shares.resize(n, 0.0);
  for (int i = 0; i < n; ++i) {
    time_shares[i] = time / currentVM->GetProcPower(i);
    time2_shares[i] = time2 / currentVM->GetProcPower(i);
  }
}

}  // namespace txm::predlib
