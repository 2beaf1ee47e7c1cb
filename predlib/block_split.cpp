#include "predlib/block_split.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "predlib/amview.h"
#include "predlib/vm.h"
#include "predlib/stop.h"

namespace txm::predlib {

SplitBounds SplitTemplateDim(const AMView& view, int k, int E, int c, int N) {
  const VM& vm = *view.GetVM();
  int o = 0;
  for (int d = 1; d < k; ++d) o += vm.GetDimSize(d);
  const std::vector<double>& w = view.GetWeights().GetWeights();
  // A view without a weight for a coordinate splits as if it had weight 1.
  auto weight = [&](int j) { return o + j < static_cast<int>(w.size()) ? w[o + j] : 1.0; };

  double W = 0.0;
  for (int j = 0; j < N; ++j) W += weight(j);
  if (W == 0.0) W = 1.0;
  double q = E / W;

  const std::vector<int>& multiples = view.GetMultiples();
  if (k - 1 < static_cast<int>(multiples.size()) && multiples[k - 1] > 1) {
    const int mk = multiples[k - 1];
    if (E % mk != 0) {
      PredictorPrintStop("Error: Dimension " + std::to_string(E) + " is not dividible by " + std::to_string(mk) +
                         " \n");
    }
    int qi = static_cast<int>(std::ceil(q));
    if (qi % mk != 0) qi += mk - qi % mk;
    q = qi;
  }

  double S = 0.0;
  for (int j = 0; j < c; ++j) S += q * weight(j);
  SplitBounds b;
  b.lo = static_cast<int>(S);
  // Rounded down, each block ends just before the next one starts, also
  // when a block holds less than one position.
  b.hi = static_cast<int>(std::floor(S + q * weight(c) - 1));
  // Rounding of the summed weights must not cut off the end of the dimension.
  if (c == N - 1 || b.hi > E - 1) b.hi = E - 1;
  return b;
}

}  // namespace txm::predlib
