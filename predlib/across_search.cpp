// The search over dimension orders and grains of an ACROSS pipeline,
// built in behind the AcrossSearch switch.
#include <algorithm>
#include <cstdio>

#include "predlib/across_model.h"
#include "predlib/across_state.h"
#include "predlib/pipeline_sim.h"

namespace txm::predlib {

namespace {

// Every portion size 1, 1 + k, 1 + 2k, ... of the first rank_mas
// dimensions, the last clipped to the largest block; one simulation each.
void TryGrains(int d, int& tried, double& best_time, int best_order[], int best_size[]) {
  // No more dimensions than the grain table holds, whatever rank_mas says.
  if (d == rank_mas || d >= kAcrossMaxRank) {
    ++tried;
    RunPipelines();
    if (time_x < best_time) {
      best_time = time_x;
      std::copy(DimOrder, DimOrder + kAcrossMaxRank, best_order);
      std::copy(PortionSize, PortionSize + kAcrossMaxRank, best_size);
      std::printf("BETTER %d %d %d %d [comm=%.10f] time=%.10f\n", PortionSize[0], PortionSize[1],
                  PortionSize[2], PortionSize[3], time_c, time_x);
    }
    return;
  }
  const int k = MaxBlockSize[d] / 10 + 1;
  for (int s = 1;; s += k) {
    PortionSize[d] = std::min(s, MaxBlockSize[d]);
    TryGrains(d + 1, tried, best_time, best_order, best_size);
    if (s >= MaxBlockSize[d]) break;
  }
}

}  // namespace

void SearchOrderAndGrain() {
  int order[kAcrossMaxRank] = {0, 1, 2, 3};
  int best_order[kAcrossMaxRank] = {0, 1, 2, 3};
  int best_size[kAcrossMaxRank];
  std::copy(PortionSize, PortionSize + kAcrossMaxRank, best_size);
  double best_time = 1e9;
  int tried = 0;
  ChargeMode = 0;
  do {
    // A dimension of one iteration keeps its place.
    bool kept = true;
    for (int d = 0; d < kAcrossMaxRank; ++d)
      if (MaxBlockSize[d] == 1 && order[d] != d) kept = false;
    if (!kept) continue;
    std::copy(order, order + kAcrossMaxRank, DimOrder);
    std::printf("Ord %d %d %d %d\n", DimOrder[0], DimOrder[1], DimOrder[2], DimOrder[3]);
    TryGrains(0, tried, best_time, best_order, best_size);
    if (AcrossSearch == 1) break;
  } while (std::next_permutation(order, order + kAcrossMaxRank));
  std::copy(best_order, best_order + kAcrossMaxRank, DimOrder);
  std::copy(best_size, best_size + kAcrossMaxRank, PortionSize);
  std::printf("BEST[%d %d %d %d] %d %d %d %d = %5.10f [tried %d variants]\n", DimOrder[0],
              DimOrder[1], DimOrder[2], DimOrder[3], PortionSize[0], PortionSize[1],
              PortionSize[2], PortionSize[3], best_time, tried);
  ChargeMode = 1;
  RunPipelines();
}

}  // namespace txm::predlib
