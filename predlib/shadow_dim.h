// One array dimension of a shadow-edge renewal.
#pragma once

namespace txm::predlib {

// One array dimension of a shadow renewal: where it lies on the machine and
// how wide its edges are.
class ShadowDim {
 public:
  ShadowDim() = default;
  ShadowDim(int arr_dim, int vm_dim, int dir, int low, int high)
      : ArrDim(arr_dim), VMDim(vm_dim), Dir(dir), LowShdWidth(low), HiShdWidth(high) {}
  virtual ~ShadowDim() = default;
  ShadowDim(const ShadowDim&) = default;
  ShadowDim& operator=(const ShadowDim&) = default;

  int ArrDim = 0;       // from 1
  int VMDim = 0;        // from 1; 0 when the dimension is not distributed
  int Dir = 1;          // -1 when the array dimension runs against the machine's
  int LowShdWidth = 0;
  int HiShdWidth = 0;
};

}  // namespace txm::predlib
