// Template positions mapped back to the indices aligned on them.
#pragma once

namespace txm::predlib {

// The indices i in 0..bound-1 whose template position A x i + B lies in
// lower..upper (A != 0).
struct BackMapped {
  bool ok = false;
  int lo = 0;
  int hi = -1;
};

BackMapped BackMap(int lower, int upper, int A, int B, int bound);

}  // namespace txm::predlib
