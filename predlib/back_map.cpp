#include "predlib/back_map.h"

#include <cstdint>

namespace txm::predlib {

namespace {

int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

}  // namespace

BackMapped BackMap(int lower, int upper, int A, int B, int bound) {
  BackMapped r;
  if (A == 0) return r;
  // Rounded towards the range on both ends, so no index whose position lies
  // inside is lost, whatever the coefficient.
  int64_t from = static_cast<int64_t>(lower) - B;
  int64_t to = static_cast<int64_t>(upper) - B;
  int64_t lo = A > 0 ? CeilDiv(from, A) : CeilDiv(to, A);
  int64_t hi = A > 0 ? FloorDiv(to, A) : FloorDiv(from, A);
  if (lo < 0) lo = 0;
  if (hi > static_cast<int64_t>(bound) - 1) hi = static_cast<int64_t>(bound) - 1;
  if (hi < lo) return r;
  r.ok = true;
  r.lo = static_cast<int>(lo);
  r.hi = static_cast<int>(hi);
  return r;
}

}  // namespace txm::predlib
