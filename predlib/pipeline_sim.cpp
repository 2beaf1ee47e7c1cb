// The discrete simulation of an ACROSS pipeline: each processor's block is
// cut into portions; a portion starts when the processor's previous one is
// done and the upstream neighbours' adjacent portions have arrived.
#include "predlib/pipeline_sim.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "predlib/across_state.h"
#include "predlib/current_interval.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

// Longer blocks still fill only four table slots per dimension: the portion visited fourth stands
// for the last one, and Extrapolate derives it from the second and third.
constexpr int kSimulated = 4;  // portions simulated per dimension
constexpr int kPortions = kSimulated * kSimulated * kSimulated * kSimulated;

using PortionRow = std::array<float, kPortions>;

// The first index varies fastest: {1, 2, 0, 0} lands at 1 + 4 x 2 = 9. Each index has to stay
// within 0 .. 3.
int At(const int i[]) {
  return i[0] + kSimulated * (i[1] + kSimulated * (i[2] + kSimulated * i[3]));
}

// Rounds up, so a block of 10 in portions of 4 has 3. Dimensions past the loop's rank count one
// portion, which lets the four-deep loops pass through them once.
int Portions(int p, int d) {
  if (d >= rank_mas) return 1;
  return (BlockSize(p, d) + PortionSize[d] - 1) / PortionSize[d];
}

int LastIndex(int p, int d) { return std::min(Portions(p, d) - 1, kSimulated - 1); }

// Iterations in portion i, as a product over the loop's dimensions. The last index takes the
// remainder: a block of 10 in portions of 4 gives 4, 4, 2. A remainder of 0 means a full last
// portion, not an empty one.
float Weight(int p, const int i[]) {
  long long w = 1;
  for (int d = 0; d < kAcrossMaxRank; ++d) {
    if (d >= rank_mas) continue;
    if (i[d] < LastIndex(p, d)) {
      w *= PortionSize[d];
    } else {
      const int rest = BlockSize(p, d) % PortionSize[d];
      w *= rest == 0 ? PortionSize[d] : rest;
    }
  }
  return static_cast<float>(w);
}

// Position of index x along d in the traversal: 0 first, 1 second, ...
int Rank(int x, int L, int d) { return Inverse[d] == 0 ? x : L - x; }

int Number(int p) { return currentVM->GetProcNumber(p); }

// The tables of one simulation, zeroed: an entry a processor never set
// reads as 0.
struct Tables {
  // Processors without iterations get no tables and keep row -1, so Time and Arrival may be called
  // only once BlockEmpty has been ruled out.
  explicit Tables(int P) : row(P, -1), PendingIdle(P, 0.0f) {
    for (int p = 0; p < P; ++p) {
      if (BlockEmpty(p)) continue;
      row[p] = static_cast<int>(PortionTime.size());
      PortionTime.emplace_back();
      PortionTime.back().fill(0.0f);
      ArrivalTime.emplace_back();
      ArrivalTime.back().fill(0.0f);
    }
    PortionWeight.fill(0.0f);
    for (auto& r : ArrivalStep) r.fill(0.0f);
  }
  // The entry changes meaning during a run: Weights puts the portion's iterations here, then
  // Portion or Extrapolate replaces them with its finish time, also counted in iterations.
  float& Time(int p, const int i[]) { return PortionTime[row[p]][At(i)]; }
  float& Arrival(int p, int d) { return ArrivalTime[row[p]][d]; }

  std::vector<int> row;
  std::vector<PortionRow> PortionTime;
  PortionRow PortionWeight;
  std::vector<std::array<float, kAcrossMaxRank>> ArrivalTime;
  std::array<std::array<float, kAcrossMaxRank>, kAcrossMaxRank> ArrivalStep;
  std::vector<float> PendingIdle;
};

// Per-processor state of the visit.
struct Visit {
  int WasPrev[kAcrossMaxRank];
  int WasPost[kAcrossMaxRank];
  // Both communication values are in seconds, while ProcTime is in iterations; LoopTime /
  // IterCount converts iterations to seconds.
  double last_real_comm = 0.0;
  double wait_shad = 0.0;
  float ProcTime = 0.0f;
};

// One object serves one pipeline. Weights must run before VisitAll, which overwrites the weights
// with finish times and so cannot be repeated on the same object.
class Simulation {
 public:
  explicit Simulation(int P) : P_(P), t_(P) {}

  void Weights() {
    for (int p = 0; p < P_; ++p) {
      if (BlockEmpty(p)) continue;
      int i[kAcrossMaxRank];
      for (i[3] = 0; i[3] <= LastIndex(p, 3); ++i[3])
        for (i[2] = 0; i[2] <= LastIndex(p, 2); ++i[2])
          for (i[1] = 0; i[1] <= LastIndex(p, 1); ++i[1])
            for (i[0] = 0; i[0] <= LastIndex(p, 0); ++i[0]) t_.Time(p, i) = Weight(p, i);
    }
  }

  // Visits processors from upstream to downstream, reversing the coordinates where Inverse is 1.
  // Upstream reads finish times from the neighbour's table, so that neighbour has to be complete
  // before this one starts.
  void VisitAll() {
    std::vector<int> seq[kAcrossMaxRank];
    for (int g = 0; g < kAcrossMaxRank; ++g) {
      for (int c = PipeLow[g]; c <= PipeHigh[g]; ++c) seq[g].push_back(c);
      if (Inverse[g] == 1) std::reverse(seq[g].begin(), seq[g].end());
    }
    int c[kAcrossMaxRank];
    for (int c0 : seq[0])
      for (int c1 : seq[1])
        for (int c2 : seq[2])
          for (int c3 : seq[3]) {
            c[0] = c0, c[1] = c1, c[2] = c2, c[3] = c3;
            int p = 0;
            for (int g = 0; g < kAcrossMaxRank; ++g) p += c[g] * GridStride(g);
            if (p < P_) Processor(p, c);
          }
    // ProcTime is what the last visited processor with iterations left behind: its finish, turned
    // back into seconds.
    time_x = v_.ProcTime * LoopTime / IterCount;
  }

 private:
  // Gives -1 where the neighbour lies outside the pipeline or has no iterations. The coordinate
  // test is needed besides the range test, because p - s can be a valid number that belongs to
  // another pipeline.
  void Neighbours(int p, const int c[], int up[], int down[]) const {
    for (int g = 0; g < kAcrossMaxRank; ++g) {
      const int s = GridStride(g);
      const int lo = p - s >= 0 && !BlockEmpty(p - s) ? p - s : -1;
      const int hi = p + s < P_ && !BlockEmpty(p + s) ? p + s : -1;
      if (Inverse[g] == 0) {
        up[g] = c[g] != PipeLow[g] ? lo : -1;
        down[g] = c[g] != PipeHigh[g] ? hi : -1;
      } else {
        up[g] = c[g] != PipeHigh[g] ? hi : -1;
        down[g] = c[g] != PipeLow[g] ? lo : -1;
      }
    }
  }

  // Finds which array dimension each grid dimension cuts by comparing the block of p with its
  // downstream neighbour's. If several differ, the highest d wins; without a neighbour the entry
  // stays -1.
  void TakePipeOrder(int p, const int down[]) {
    for (int g = 0; g < kAcrossMaxRank; ++g) {
      PipeOrder_[g] = -1;
      if (down[g] == -1) continue;
      for (int d = 0; d < rank_mas; ++d)
        if (BlocksDiffer(p, down[g], d)) PipeOrder_[g] = d;
    }
  }

  void Processor(int p, const int c[]) {
    // A processor without iterations neither computes nor waits.
    if (BlockEmpty(p)) return;
    if (ChargeMode != 0) {
      long long n = 1;
      for (int d = 0; d < kAcrossMaxRank; ++d) n *= BlockSize(p, d);
      const double comp = static_cast<double>(n) * LoopTime / IterCount;
      AddTimeToCurrent(kTimeUser, Number(p), comp);
      if (ChargeMode == 2) AddTimeToCurrent(kTimeInsuffUser, Number(p), comp);
    }
    int up[kAcrossMaxRank], down[kAcrossMaxRank];
    Neighbours(p, c, up, down);
    // Taken once, from the first processor that has iterations, and used for all later ones: a
    // processor at the downstream end has no neighbour to compare with.
    if (first_) TakePipeOrder(p, down);
    std::printf("PIPE ORDER [ProcDim -> ArrDim]");
    for (int g = 0; g < kAcrossMaxRank; ++g)
      if (PipeOrder_[g] != -1) std::printf("  %d -> %d   ", g, PipeOrder_[g]);
    std::printf("\n");
    for (int d = 0; d < kAcrossMaxRank; ++d) v_.WasPrev[d] = v_.WasPost[d] = -1;
    for (int g = 0; g < kAcrossMaxRank; ++g)
      if (PipeOrder_[g] != -1) {
        v_.WasPrev[PipeOrder_[g]] = up[g];
        v_.WasPost[PipeOrder_[g]] = down[g];
      }
    std::printf("WasPrev %2d= %2d %2d %2d\n", p, v_.WasPrev[0], v_.WasPrev[1], v_.WasPrev[2]);
    std::printf("WasPost %2d= %2d %2d %2d\n", p, v_.WasPost[0], v_.WasPost[1], v_.WasPost[2]);
    std::printf("ShdWid  %2d= %2d %2d %2d\n", p, ShdWid[0], ShdWid[1], ShdWid[2]);

    if (first_) {
      // The first processor's clock is the zero point of the simulation, so the finish times of
      // different processors can be compared directly.
      C0_ = GetProcClock(Number(p));
      first_ = false;
    }
    v_.ProcTime = static_cast<float>((GetProcClock(Number(p)) - C0_) * IterCount / LoopTime);
    v_.wait_shad = 0.0;
    v_.last_real_comm = 0.0;
    int i[kAcrossMaxRank];
    const int L[kAcrossMaxRank] = {LastIndex(p, 0), LastIndex(p, 1), LastIndex(p, 2),
                                   LastIndex(p, 3)};
    // The x values count in traversal order and are mapped to table indices below. Dimension 1
    // runs innermost, then 0, 2 and 3; ProcTime carries the finish of one portion to the next in
    // this order.
    for (int x3 = 0; x3 <= L[3]; ++x3)
      for (int x2 = 0; x2 <= L[2]; ++x2)
        for (int x0 = 0; x0 <= L[0]; ++x0)
          for (int x1 = 0; x1 <= L[1]; ++x1) {
            i[3] = Inverse[3] == 0 ? x3 : L[3] - x3;
            i[2] = Inverse[2] == 0 ? x2 : L[2] - x2;
            i[0] = Inverse[0] == 0 ? x0 : L[0] - x0;
            i[1] = Inverse[1] == 0 ? x1 : L[1] - x1;
            Portion(p, i, L);
          }
    if (ChargeMode != 0) {
      std::printf("proc[%d] wait_shad+= %f\n", p, v_.wait_shad);
      // The loop's exchange already booked by its estimate is not booked twice.
      if (!ExchangeBooked) AddTimeToCurrent(kTimeShadow, Number(p), v_.wait_shad);
    }
  }

  // Assumes the spacing between the second and third portions holds up to the last of n, then
  // swaps the third's weight for this portion's own. With n = 10, second finish 20, spacing 8 and
  // weights 4 and 2: 8 x 8 + 20 - 4 + 2 = 82.
  void Extrapolate(int p, const int i[], int d) {
    const int n = Portions(p, d);
    int a[kAcrossMaxRank], b[kAcrossMaxRank];
    std::copy(i, i + kAcrossMaxRank, a);
    std::copy(i, i + kAcrossMaxRank, b);
    a[d] = Inverse[d] == 0 ? 1 : 2;
    b[d] = Inverse[d] == 0 ? 2 : 1;
    const float delta = t_.Time(p, b) - t_.Time(p, a);
    t_.PortionWeight[At(i)] = t_.Time(p, i);
    t_.Time(p, i) = (n - 2) * delta + t_.Time(p, a) - t_.PortionWeight[At(b)] + t_.Time(p, i);
    v_.ProcTime = t_.Time(p, i);
    // Arrivals move on by the n - 3 portions passed over. Clearing the step keeps a later
    // extrapolation from adding the same growth again.
    for (int k = 0; k < rank_mas; ++k) {
      t_.Arrival(p, k) += (n - 3) * t_.ArrivalStep[d][k];
      t_.ArrivalStep[d][k] = 0.0f;
    }
    // Messages is not called for this portion, so last_real_comm is still that of the last
    // simulated one; each of the n - 3 portions is taken to cost the same.
    v_.wait_shad += (n - 3) * v_.last_real_comm;
    std::printf("%d-%d-%d-%d-%d==%.f\n", p, i[0], i[1], i[2], i[3], v_.ProcTime);
  }

  // What the upstream processor up finished next to portion i of p along d:
  // its own last portion there, within the portions it has.
  float Upstream(int up, const int i[], int d) {
    int j[kAcrossMaxRank];
    for (int k = 0; k < kAcrossMaxRank; ++k) j[k] = std::min(i[k], LastIndex(up, k));
    j[d] = Inverse[d] == 0 ? LastIndex(up, d) : 0;
    return t_.Time(up, j);
  }

  void Messages(int p, const int i[], const int L[]) {
    v_.last_real_comm = 0.0;
    for (int d = 0; d < rank_mas; ++d) {
      const int pos = Rank(i[d], L[d], d);
      if (v_.WasPrev[d] != -1 && pos == 0) {
        const float X = Upstream(v_.WasPrev[d], i, d);
        const int face = std::min(PortionSize[d], BlockSize(p, d));
        // Time still holds the weight here, as Portion replaces it only after this call. Dividing
        // by the thickness along d leaves the face: 12 iterations at thickness 4 give 3 elements
        // per layer of shadow.
        const double m = t_.Time(p, i) / face * ShdWid[d] * TElem + TStart;
        // A message leaves once the neighbour has finished and the previous message along d has
        // arrived, whichever is later.
        t_.Arrival(p, d) = std::max(t_.Arrival(p, d), X) + m * IterCount / LoopTime;
        v_.last_real_comm = std::max(v_.last_real_comm, m);
      }
      // On the downstream side the sender is charged the start-up time only.
      if (v_.WasPost[d] != -1 && pos == L[d]) {
        const double m = TStart;
        v_.last_real_comm = std::max(v_.last_real_comm, m);
      }
      std::printf("Proc[%d] last_real_comm=%f\n", p, v_.last_real_comm);
      for (int k = 0; k < kAcrossMaxRank; ++k) {
        // Holds the arrival at the second portion, then its difference to the third: 30 and 42
        // leave a step of 12 for Extrapolate.
        const int second = Inverse[k] == 0 ? 1 : 2, third = Inverse[k] == 0 ? 2 : 1;
        if (i[k] == second)
          t_.ArrivalStep[k][d] = t_.Arrival(p, d);
        else if (i[k] == third)
          t_.ArrivalStep[k][d] = t_.Arrival(p, d) - t_.ArrivalStep[k][d];
      }
    }
  }

  void Portion(int p, const int i[], const int L[]) {
    float start = v_.ProcTime;
    const float t0 = v_.ProcTime;
    // A reversed dimension ends at index 0, which is also reached by short blocks, hence the extra
    // test for more than four portions.
    for (int d = 0; d < rank_mas; ++d)
      if ((Inverse[d] == 0 && i[d] == 3) || (Inverse[d] == 1 && i[d] == 0 && Portions(p, d) > 4)) {
        Extrapolate(p, i, d);
        return;
      }
    Messages(p, i, L);
    for (int d = 0; d < rank_mas; ++d) start = std::max(start, t_.Arrival(p, d));
    float& idle = t_.PendingIdle[p];
    idle += (start - t0) * LoopTime / IterCount;
    v_.wait_shad += v_.last_real_comm;
    // Idle time up to the length of the current message stays pending as communication; only the
    // excess is charged. With 5 pending and a message of 2, 3 are booked and 2 remain.
    if (ChargeMode != 0 && idle > v_.last_real_comm) {
      const double excess = idle - v_.last_real_comm;
      AddTimeToCurrent(kTimeSystem, Number(p), excess);
      AddTimeToCurrent(kTimeInsuffSystem, Number(p), excess);
      idle = static_cast<float>(v_.last_real_comm);
    }
    // The weight is saved before the finish time overwrites it, because Extrapolate subtracts it
    // later.
    t_.PortionWeight[At(i)] = t_.Time(p, i);
    t_.Time(p, i) = start + t_.Time(p, i);
    v_.ProcTime = t_.Time(p, i);
    std::printf("%d-%d-%d-%d-%d=%.f\n", p, i[0], i[1], i[2], i[3], v_.ProcTime);
    std::printf("Proc[%d] last_real_comm=%f\n", p, v_.last_real_comm);
  }

  int P_;
  Tables t_;
  Visit v_;
  int PipeOrder_[kAcrossMaxRank] = {-1, -1, -1, -1};
  bool first_ = true;
  double C0_ = 0.0;
};

}  // namespace

// Recurses from k = 1, replacing the dimension numbers in DimCursor[1 .. 3] by portion lengths,
// while DimCursor[0] remains a dimension. A block of 10 in portions of 4 costs two full portions
// plus one of 2.
double ShadowPortionTime(int k) {
  if (k >= kAcrossMaxRank)
    return static_cast<double>(static_cast<long long>(ShdWid[DimCursor[0]]) * DimCursor[1] *
                               DimCursor[2] * DimCursor[3]) *
               TElem +
           TStart;
  const int d = DimCursor[k];
  int keep[kAcrossMaxRank];
  std::copy(DimCursor, DimCursor + kAcrossMaxRank, keep);
  DimCursor[k] = PortionSize[d];
  double r = ShadowPortionTime(k + 1) * (MaxBlockSize[d] / PortionSize[d]);
  // The first recursive call left lengths in the deeper entries; the second needs the dimension
  // numbers again.
  for (int j = k + 1; j < kAcrossMaxRank; ++j) DimCursor[j] = keep[j];
  DimCursor[k] = MaxBlockSize[d] % PortionSize[d];
  if (DimCursor[k] != 0) r += ShadowPortionTime(k + 1);
  return r;
}

// Loops of fewer than two dimensions return at once, leaving time_c and time_x as they were.
void SimulatePipeline() {
  if (rank_mas < 2) return;
  const int P = GetCurrentProcCount();
  if (LoopTime / IterCount > 1e-10)
    std::printf("Send/Exec=%.f\n", (TStart + TElem) / (LoopTime / IterCount));
  Simulation sim(P);
  sim.Weights();
  time_c = 0.0;
  for (int D = 0; D < kAcrossMaxRank; ++D) {
    // Refilled on each pass, since ShadowPortionTime overwrites the entries. The rotation puts
    // each entry of DimOrder first once.
    for (int w = 0; w < kAcrossMaxRank; ++w) DimCursor[w] = DimOrder[(D + w) % kAcrossMaxRank];
    // Neighbouring pairs along the first dimension: 3 processors by 2 by 1 by 1 give (3 - 1) x 2 =
    // 4. A single processor along it gives 0 and adds nothing.
    const float pairs = static_cast<float>((PipeProcs[DimCursor[0]] - 1) * PipeProcs[DimCursor[1]] *
                                           PipeProcs[DimCursor[2]] * PipeProcs[DimCursor[3]]);
    if (pairs != 0) time_c += ShadowPortionTime(1) * pairs;
  }
  std::printf("Communication::time_c=%.10f\n", time_c);
  sim.VisitAll();
}

// A grid dimension with nonzero PipeKind is pinned to one coordinate per pipeline, the others keep
// their whole range. Sizes 2 and 3 with only the first pinned give two pipelines of 3. The ranges
// are saved first because the loop overwrites them.
void RunPipelines() {
  int low[kAcrossMaxRank], high[kAcrossMaxRank], wid[kAcrossMaxRank], n[kAcrossMaxRank];
  for (int d = 0; d < kAcrossMaxRank; ++d) {
    low[d] = PipeLow[d];
    high[d] = PipeHigh[d];
    wid[d] = ShdWid[d];
    n[d] = PipeKind[d] != 0 ? GridSize[d] : 1;
  }
  int j[kAcrossMaxRank];
  for (j[0] = 0; j[0] < n[0]; ++j[0])
    for (j[1] = 0; j[1] < n[1]; ++j[1])
      for (j[2] = 0; j[2] < n[2]; ++j[2])
        for (j[3] = 0; j[3] < n[3]; ++j[3]) {
          // Decided per pipeline: only a pipeline that repeats the blocks of
          // an earlier one along a replicated dimension is duplicated work.
          bool repeats = false;
          for (int d = 0; d < kAcrossMaxRank; ++d) {
            if (PipeKind[d] != 0) {
              PipeLow[d] = PipeHigh[d] = j[d];
              if (PipeKind[d] == 1 && j[d] > 0) repeats = true;
            } else {
              PipeLow[d] = low[d];
              PipeHigh[d] = high[d];
            }
          }
          // Set anew for each pipeline so that a 2 does not carry over; a mode of 0 stays 0 and
          // charges nothing.
          if (ChargeMode != 0) ChargeMode = repeats ? 2 : 1;
          if (ChargeMode == 2) std::printf("Insuff.par.usr...");
          std::printf("Pipe[%d %d %d %d] using procs %d-%d %d-%d %d-%d %d-%d\n", j[0], j[1], j[2],
                      j[3], PipeLow[0], PipeHigh[0], PipeLow[1], PipeHigh[1], PipeLow[2],
                      PipeHigh[2], PipeLow[3], PipeHigh[3]);
          for (int d = 0; d < kAcrossMaxRank; ++d) PipeProcs[d] = PipeHigh[d] - PipeLow[d] + 1;
          SimulatePipeline();
          for (int d = 0; d < kAcrossMaxRank; ++d) ShdWid[d] = wid[d];
        }
  std::printf("\n");
}

}  // namespace txm::predlib
