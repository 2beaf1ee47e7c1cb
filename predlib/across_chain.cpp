// The ACROSS model of a one-dimensional loop: no pipeline, the processors
// along the distributing grid dimension run one after another.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "predlib/across_model.h"
#include "predlib/across_state.h"
#include "predlib/current_interval.h"
#include "predlib/interval.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

double ExecTime(int p) {
  return CurrInterval->GetProcTime(currentVM->GetProcNumber(p), Execution_time);
}

// The grid dimension along which neighbouring blocks differ; -1 when every
// processor holds the same block.
int DistributingDim(int P) {
  for (int g = 0; g < kAcrossMaxRank; ++g) {
    if (GridSize[g] <= 1) continue;
    const int stride = GridStride(g);
    for (int p = 0; p + stride < P; ++p) {
      if (GridCoord(p, g) == GridSize[g] - 1 || BlockEmpty(p) || BlockEmpty(p + stride))
        continue;
      if (BlocksDiffer(p, p + stride, 0)) return g;
    }
  }
  return -1;
}

// The processors with iterations, line by line along g, each line in the
// loop's direction.
std::vector<std::vector<int>> ChainLines(int P, int g) {
  std::vector<std::vector<int>> lines;
  for (int p = 0; p < P; ++p) {
    if (g < 0) {
      if (!BlockEmpty(p)) lines.push_back({p});
      continue;
    }
    if (GridCoord(p, g) != 0) continue;
    std::vector<int> line;
    for (int c = 0; c < GridSize[g]; ++c) {
      const int q = p + c * GridStride(g);
      if (q < P && !BlockEmpty(q)) line.push_back(q);
    }
    if (Inverse[0] == 1) std::reverse(line.begin(), line.end());
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

void RunAcrossChain() {
  const int P = GetCurrentProcCount();
  const std::vector<std::vector<int>> lines = ChainLines(P, DistributingDim(P));
  const double message = ShdWid[0] * TElem + TStart;
  const int K = lines.empty() ? 1 : static_cast<int>(lines[0].size());
  std::printf("No pipeline\n");
  const double comm = (K - 1) * message;
  std::printf("exec=%f comm=%f\n", LoopTime, comm);
  // An exchange already booked for the loop is not booked again; the wait
  // for the predecessor still is.
  const double booked_message = ExchangeBooked ? 0.0 : message;
  for (const std::vector<int>& line : lines) {
    for (size_t j = 1; j < line.size(); ++j) {
      const double prev = j == 1 ? 0.0 : ExecTime(line[j - 1]);
      const double cur = ExecTime(line[j]);
      const double wait = prev - cur >= 0 ? prev - cur : 0.0;
      AddTimeToCurrent(kTimeShadow, currentVM->GetProcNumber(line[j]), booked_message + wait);
    }
  }
  std::vector<int> length(P, 0);
  for (const std::vector<int>& line : lines)
    for (int p : line) length[p] = static_cast<int>(line.size());
  for (int p = 0; p < P; ++p)
    if (length[p] > 0)
      AddTimeToCurrent(kTimeUser, currentVM->GetProcNumber(p), LoopTime / length[p]);
}

}  // namespace txm::predlib
