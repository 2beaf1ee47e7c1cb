// The grain of an ACROSS pipeline: how finely the dimensions without an
// edge to wait for are cut, so messages and waiting balance.
#include <cmath>
#include <cstdio>

#include "predlib/across_model.h"
#include "predlib/across_state.h"
#include "predlib/pipeline_sim.h"

namespace txm::predlib {

long long PipelineGrain(long long M, long long N, int W, int Pp, double e, double h, double ts,
                        bool* case_a) {
  // The first test also keeps a zero W * h out of the division. With M=10, e=1, W=2, h=5 and Pp=4
  // the ratio is 10 / 10 = 1, below Pp, so case a holds.
  const bool a = W * h > 1e-10 && M * e / (W * h) < Pp;
  if (case_a) *case_a = a;
  long long Q = -1;
  // Without a start-up time the formula divides by zero.
  if (ts > 0) {
    // Both roots are the Q at which the derivative of t1 + t2 in RunAcrossPipeline is zero, so the
    // formulas there and here must change together. Outside case a, M=10, N=100, W=0, Pp=4, e=1
    // and ts=3.75 give sqrt(3000 / 30) = 10.
    const double q = a ? std::trunc(std::sqrt(N * (Pp * (M * e + Pp * h * W) - 2 * e * M) /
                                              (Pp * 2 * ts)))
                       : std::trunc(std::sqrt(N * (Pp - 1) * (M * e + Pp * h * W) /
                                              (Pp * 2 * ts)));
    // Compared in double: the square root can pass every integer type.
    if (q >= static_cast<double>(N))
      Q = N;
    else if (q >= 1)
      Q = static_cast<long long>(q);
    else
      Q = 0;
  }
  if (Q > N) Q = N;
  // Applied last, so the result is at least 1 even when ts is 0 and Q is still -1; the callers
  // divide by it.
  if (Q < 1) Q = 1;
  return Q;
}

void SetPortionSizes(long long Q, const long long Ext[], const bool pipeline[]) {
  for (int d = 0; d < kAcrossMaxRank; ++d) PortionSize[d] = d < rank_mas ? MaxBlockSize[d] : 1;
  // Q is spent from dimension 0 on: Q=20 over extents 8 and 100 gives portion 1, leaves 20 / 8 =
  // 2, then gives portion 50. Dimensions after the break keep their largest block.
  long long n = Q;
  for (int d = 0; d < rank_mas; ++d) {
    if (pipeline[d]) continue;
    if (n >= Ext[d]) {
      PortionSize[d] = 1;
      std::printf("QQ=%lld ", Ext[d]);
      n = n / Ext[d];
    } else {
      PortionSize[d] = static_cast<int>(Ext[d] / n);
      std::printf("QQ=%lld ", n);
      break;
    }
  }
  std::printf("Konv Steps [%d,%d,%d,%d]\n", PortionSize[0], PortionSize[1], PortionSize[2],
              PortionSize[3]);
}

void RunAcrossPipeline(const long long Ext[]) {
  const double e = LoopTime / IterCount;
  const double h = TStart + TElem;
  const double ts = TStart;
  bool pipeline[kAcrossMaxRank] = {};
  long long M = 1, N = 1;
  int Pp = 1;
  for (int d = 0; d < rank_mas; ++d) {
    pipeline[d] = Undistributed[d] == 0 && ShdWid[d] != 0;
    if (pipeline[d]) {
      M *= Ext[d];
      Pp *= PipeProcs[d];
    } else {
      N *= Ext[d];
    }
  }
  long long all = 1;
  for (int d = 0; d < rank_mas; ++d) all *= MaxBlockSize[d];
  double Shad = 0.0;
  // A distributed dimension adds its block face, the product of the other block sizes, times its
  // width: blocks of 50 x 100 with widths 1 and 0 give 100.
  for (int d = 0; d < rank_mas; ++d)
    if (Undistributed[d] == 0) Shad += static_cast<double>(all / MaxBlockSize[d]) * ShdWid[d];
  const int W = static_cast<int>(std::ceil(Shad / N));
  std::printf("M=%lld N=%lld W=%d P=%d\n", M, N, W, Pp);
  std::printf("W=%d (Shad=%5.0f)\n", W, Shad);
  if (W * h > 1e-10) std::printf("Greater? P=%d or %7.0f\n", Pp, M * e / (W * h));

  bool a = false;
  const long long Q = PipelineGrain(M, N, W, Pp, e, h, ts, &a);
  double t1, t2;
  if (a) {
    t1 = N * (Pp - 2) * e * M / (Pp * Q);
    t2 = 2 * Pp * ts + 2 * Q * ts + N * h * W + N * Pp * h * W / Q;
  } else {
    t1 = N * (Pp - 1) * e * M / (Pp * Q) + M * e * N / Pp;
    t2 = 2 * Pp * ts + 2 * Q * ts + N * (Pp - 1) * h * W / Q;
  }
  std::printf("Q=%lld time=%5.10f+%5.10f=%5.10f\n", Q, t1, t2, t1 + t2);
  SetPortionSizes(Q, Ext, pipeline);

  // The search leaves its own order in this global, so each loop starts again from the identity.
  for (int d = 0; d < kAcrossMaxRank; ++d) DimOrder[d] = d;
  if (AcrossSearch != 0) {
    SearchOrderAndGrain();
  } else {
    ChargeMode = 1;
    RunPipelines();
  }
  std::printf("Time_c=%5.10f time_x=%5.10f\n", time_c, time_x);
}

}  // namespace txm::predlib
