// The ACROSS pipeline model: how the loop's processors form pipelines.
#include <algorithm>
#include <cstdio>

#include "predlib/across_model.h"
#include "predlib/across_state.h"
#include "predlib/comm_cost.h"
#include "predlib/loop_block.h"
#include "predlib/model_shadow.h"
#include "predlib/shd_group.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

// The width of the d-th shadow dimension of the group; 0 when it has none.
int GroupWidth(const ShdGroup* group, int d, bool high) {
  if (!group) return 0;
  const std::vector<ShadowDim>& dims = group->GetShadowDims();
  if (d >= static_cast<int>(dims.size())) return 0;
  return high ? dims[d].HiShdWidth : dims[d].LowShdWidth;
}

// Steps made positive; Inverse marks the dimensions that ran downwards.
void TakeDirections(int P) {
  // A dimension beyond the loop's rank runs upwards.
  for (int d = 0; d < kAcrossMaxRank; ++d) Inverse[d] = 0;
  for (int p = 0; p < P; ++p) {
    LoopBlock& b = (*ProcBlock)[p];
    for (int d = 0; d < b.GetRank(); ++d) {
      LoopRange& r = b.LSDim[d];
      const int inv = r.Step < 0 ? 1 : 0;
      if (inv) r.Step = -r.Step;
      if (d < kAcrossMaxRank) Inverse[d] = inv;
    }
  }
}

void TakeWidths(int R_vm) {
  for (int d = 0; d < kAcrossMaxRank; ++d) {
    // Beyond the loop's rank there is no edge to wait for.
    if (d >= R_vm || d >= rank_mas)
      ShdWid[d] = 0;
    else if (Inverse[d] == 1)
      ShdWid[d] = GroupWidth(AcrossHighGroup, d, true);
    else
      ShdWid[d] = GroupWidth(AcrossLowGroup, d, false);
  }
  std::printf("COMM ACROSS %5.10f ShdWid=%d %d %d %d\n", LoopTime, ShdWid[0], ShdWid[1],
              ShdWid[2], ShdWid[3]);
}

void PrintBlocks(int P) {
  for (int p = 0; p < P; ++p) {
    std::printf("[%d", GridCoord(p, 0));
    for (int d = 1; d < kAcrossMaxRank; ++d)
      std::printf(d < rank_mas ? ",%d" : ",0", GridCoord(p, d));
    std::printf("]%2d. ", p);
    for (const LoopRange& r : (*ProcBlock)[p].LSDim)
      std::printf("%d:%d:%d ", r.Lower, r.Upper, r.Step);
    std::printf("\n");
  }
}

void TakeMaxBlockSizes(int P) {
  for (int d = 0; d < kAcrossMaxRank; ++d) {
    MaxBlockSize[d] = BlockSize(FirstProc, d);
    for (int p = FirstProc + 1; p < P; ++p)
      if (!BlockEmpty(p) && BlockSize(p, d) > MaxBlockSize[d]) MaxBlockSize[d] = BlockSize(p, d);
  }
}

// Which grid dimensions repeat the blocks or hold independent pipelines.
void TakePipeKinds(int P) {
  PipeCount = 1;
  for (int g = 0; g < kAcrossMaxRank; ++g) PipeKind[g] = 0;
  const int o0 = FirstProc;
  std::printf("p=");
  for (int d = 0; d < rank_mas; ++d) std::printf("%d ", GridSize[d]);
  std::printf("\n");
  for (int g = 0; g < kAcrossMaxRank; ++g) {
    const int stride = GridStride(g);
    // A neighbour without iterations tells nothing.
    if (GridSize[g] <= 1 || o0 + stride >= P || BlockEmpty(o0 + stride)) continue;
    int kind = 1;
    for (int d = 0; d < rank_mas; ++d) {
      if (!BlocksDiffer(o0, o0 + stride, d)) continue;
      if (ShdWid[d] != 0) {
        kind = 0;
        break;
      }
      kind = 2;
    }
    if (kind != 0) {
      PipeCount *= GridSize[g];
      PipeKind[g] = kind;
    }
  }
  std::printf("MULT %d %d %d %d = %d\n", PipeKind[0], PipeKind[1], PipeKind[2], PipeKind[3],
              PipeCount);
}

void TakeUndistributed(int P) {
  for (int d = 0; d < kAcrossMaxRank; ++d) Undistributed[d] = 1;
  for (int p = 0; p < P; ++p) {
    if (BlockEmpty(p)) continue;
    for (int d = 0; d < (*ProcBlock)[p].GetRank() && d < kAcrossMaxRank; ++d)
      if (BlocksDiffer(p, FirstProc, d)) Undistributed[d] = 0;
  }
  std::printf("MM = %d %d %d %d\n", Undistributed[0], Undistributed[1], Undistributed[2],
              Undistributed[3]);
  std::printf("MULT %d %d %d %d\n", PipeKind[0], PipeKind[1], PipeKind[2], PipeKind[3]);
}

// The pipeline that starts at FirstProc, walked along every grid dimension.
void TakePipeExtent(int P) {
  for (int g = 0; g < kAcrossMaxRank; ++g) PipeLow[g] = PipeHigh[g] = GridCoord(FirstProc, g);
  int o = FirstProc;
  for (int g = 0; g < kAcrossMaxRank; ++g) {
    const int stride = GridStride(g);
    for (int k = 1; k < GridSize[g]; ++k) {
      if (o + stride >= P || BlockEmpty(o + stride)) break;
      for (int d = 0; d < rank_mas; ++d)
        if (BlocksDiffer(o, o + stride, d)) {
          ++PipeHigh[g];
          break;
        }
      o += stride;
    }
  }
  for (int d = 0; d < kAcrossMaxRank; ++d) PipeProcs[d] = PipeHigh[d] - PipeLow[d] + 1;
  std::printf("Konv procs=%d %d %d %d\n", PipeProcs[0], PipeProcs[1], PipeProcs[2], PipeProcs[3]);
  std::printf("We got %d KONV ", PipeCount);
  for (int d = 0; d < kAcrossMaxRank; ++d)
    std::printf(d >= rank_mas ? "%d=%d " : "%d:%d ", PipeLow[d], PipeHigh[d]);
  std::printf("\n");
}

// FirstProc moved to coordinate c along g.
int AlongFrom(int c, int g) { return FirstProc + (c - GridCoord(FirstProc, g)) * GridStride(g); }

// Index extent of the pipeline per dimension, read from blocks that hold
// iterations: the pipeline's own first and last processor along d.
void TakeExtents(int P, long long Ext[]) {
  for (int d = 0; d < kAcrossMaxRank; ++d) {
    Ext[d] = 1;
    if (d >= rank_mas) continue;
    const int lo = AlongFrom(PipeLow[d], d);
    int hi = AlongFrom(PipeHigh[d], d);
    while (hi > lo && (hi >= P || BlockEmpty(hi))) hi -= GridStride(d);
    // Either end may hold the lower indexes when the array runs against
    // the grid.
    const LoopRange& a = (*ProcBlock)[lo].LSDim[d];
    const LoopRange& b = (*ProcBlock)[hi].LSDim[d];
    Ext[d] = static_cast<long long>(std::max(a.Upper, b.Upper)) - std::min(a.Lower, b.Lower) + 1;
  }
  std::printf("Dim %lld %lld %lld %lld\n", Ext[0], Ext[1], Ext[2], Ext[3]);
}

}  // namespace

bool CommCost::ModelAcross(double loop_time, long long iter_count, std::vector<LoopBlock>& blocks,
                           int elem_size, bool exchange_booked) {
  const int P = GetCurrentProcCount();
  PredictorAssert(static_cast<int>(blocks.size()) >= P, "ProcBlock.size() >= P", "across");
  LoopTime = loop_time;
  IterCount = iter_count;
  ProcBlock = &blocks;
  ExchangeBooked = exchange_booked;
  const VM* vm = vm_ ? vm_ : currentVM;
  TStart = vm->GetTStart();
  TElem = vm->GetTByte() * elem_size;
  const std::vector<int> sizes = vm->GetSizes();
  const int R_vm = static_cast<int>(sizes.size());
  std::printf("VM %d", R_vm > 0 ? sizes[0] : 1);
  for (int d = 1; d < R_vm; ++d) std::printf("x%d", sizes[d]);
  std::printf("\n");

  TakeDirections(P);
  rank_mas = 0;
  for (int p = 0; p < P; ++p)
    if (blocks[p].GetRank() > rank_mas) rank_mas = blocks[p].GetRank();
  std::printf("rank=%d rank_mas=%d\n", R_vm, rank_mas);
  if (rank_mas > kAcrossMaxRank) {
    std::printf("Cannot model ACROSS pipeline because of Array rank=%d>%d\n", rank_mas,
                kAcrossMaxRank);
    ProcBlock = nullptr;
    return false;
  }
  // No processor holds an iteration: nothing to charge.
  if (rank_mas == 0) {
    ProcBlock = nullptr;
    return true;
  }

  TakeWidths(R_vm);
  for (int d = 0; d < kAcrossMaxRank; ++d) GridSize[d] = d < R_vm ? sizes[d] : 1;
  PrintBlocks(P);
  FirstProc = 0;
  while (FirstProc < P && blocks[FirstProc].GetRank() == 0) ++FirstProc;
  TakeMaxBlockSizes(P);
  if (rank_mas >= 2) TakePipeKinds(P);
  TakeUndistributed(P);
  TakePipeExtent(P);
  long long Ext[kAcrossMaxRank];
  TakeExtents(P, Ext);

  if (rank_mas == 1)
    RunAcrossChain();
  else
    RunAcrossPipeline(Ext);
  ProcBlock = nullptr;
  return true;
}

}  // namespace txm::predlib
