/*
 * Keeps the values of one ACROSS prediction in namespace globals, with the small block and grid
 * readers that the model's phases share. ProcBlock points at the caller's blocks only while
 * ModelAcross runs and is null again when it returns, so the block readers work only in between.
 * BlockSize and BlocksDiffer also need rank_mas, and the grid readers need GridSize, so these are
 * set before the phases that use them.
 */
#include "predlib/across_state.h"

namespace txm::predlib {

double LoopTime = 0.0;
long long IterCount = 0;
std::vector<LoopBlock>* ProcBlock = nullptr;
double TStart = 0.0;
double TElem = 0.0;
int rank_mas = 0;
int Inverse[kAcrossMaxRank] = {};
int ShdWid[kAcrossMaxRank] = {};
int GridSize[kAcrossMaxRank] = {1, 1, 1, 1};
int MaxBlockSize[kAcrossMaxRank] = {1, 1, 1, 1};
int FirstProc = 0;
int PipeKind[kAcrossMaxRank] = {};
int PipeCount = 1;
int Undistributed[kAcrossMaxRank] = {};
int PipeLow[kAcrossMaxRank] = {};
int PipeHigh[kAcrossMaxRank] = {};
int PipeProcs[kAcrossMaxRank] = {1, 1, 1, 1};
int PortionSize[kAcrossMaxRank] = {1, 1, 1, 1};
int DimOrder[kAcrossMaxRank] = {0, 1, 2, 3};
int DimCursor[kAcrossMaxRank] = {};
int ChargeMode = 0;
int AcrossSearch = 0;
bool ExchangeBooked = false;
double time_c = 0.0;
double time_x = 0.0;

bool BlockEmpty(int p) { return (*ProcBlock)[p].IsEmpty(); }

int BlockSize(int p, int d) {
  const LoopBlock& b = (*ProcBlock)[p];
  if (d >= rank_mas || d >= b.GetRank()) return 1;
  // Counted on the step grid: a step above 1 neither loses the last
  // iteration nor gives a block of size 0.
  const LoopRange& r = b.LSDim[d];
  const int step = r.Step > 0 ? r.Step : 1;
  // Lower 1, Upper 10, Step 3 gives 9 / 3 + 1 = 4 iterations.
  return (r.Upper - r.Lower) / step + 1;
}

bool BlocksDiffer(int a, int b, int d) {
  if (d >= rank_mas) return false;
  const LoopBlock& x = (*ProcBlock)[a];
  const LoopBlock& y = (*ProcBlock)[b];
  if (d >= x.GetRank() || d >= y.GetRank()) return x.GetRank() != y.GetRank();
  return x.LSDim[d].Lower != y.LSDim[d].Lower || x.LSDim[d].Upper != y.LSDim[d].Upper;
}

int GridStride(int g) {
  // Over every grid dimension, also those beyond the loop's rank.
  int stride = 1;
  // A 2 x 3 grid has strides 3 and 1, so processor 4 has coordinates 1 and 1.
  for (int e = g + 1; e < kAcrossMaxRank; ++e) stride *= GridSize[e];
  return stride;
}

int GridCoord(int p, int g) { return p / GridStride(g) % GridSize[g]; }

}  // namespace txm::predlib
