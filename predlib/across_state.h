// The ACROSS model's shared state: the loop's blocks, the grid and the pipelines.
#pragma once

#include <vector>

#include "predlib/loop_block.h"

namespace txm::predlib {

// The highest loop rank the pipeline model handles.
constexpr int kAcrossMaxRank = 4;

// State of the ACROSS model, filled by ModelAcross on every call and read by
// the pipeline simulation. Index d names both a loop and a grid dimension.
extern double LoopTime;   // seconds, the whole loop
extern long long IterCount;    // iterations of the whole loop
extern std::vector<LoopBlock>* ProcBlock;  // one per processor; the caller's
extern double TStart;     // seconds per message
extern double TElem;      // seconds per element
extern int rank_mas;      // largest block rank
extern int Inverse[kAcrossMaxRank];
extern int ShdWid[kAcrossMaxRank];
extern int GridSize[kAcrossMaxRank];
extern int MaxBlockSize[kAcrossMaxRank];
extern int FirstProc;
extern int PipeKind[kAcrossMaxRank];  // 0 pipeline, 1 replicated, 2 independent
extern int PipeCount;
extern int Undistributed[kAcrossMaxRank];
extern int PipeLow[kAcrossMaxRank];
extern int PipeHigh[kAcrossMaxRank];
extern int PipeProcs[kAcrossMaxRank];
extern int PortionSize[kAcrossMaxRank];
extern int DimOrder[kAcrossMaxRank];
extern int DimCursor[kAcrossMaxRank];
extern int ChargeMode;    // 0 simulate only, 1 charge, 2 charge as duplicated work too
extern int AcrossSearch;  // build switch of the order and grain search; never set
// The exchange of the loop's edges was already booked (by the estimate of its
// first execution call), so the simulation books no message time again.
extern bool ExchangeBooked;
extern double time_c;     // seconds, results of the last simulation
extern double time_x;

// Readers of the blocks in ProcBlock.
bool BlockEmpty(int p);
// Iterations of p's block in dimension d, 1 at or beyond rank_mas.
int BlockSize(int p, int d);
// The blocks differ in d (Lower or Upper); only d < rank_mas is compared.
bool BlocksDiffer(int a, int b, int d);
// Distance between neighbours along grid dimension g.
int GridStride(int g);
// Coordinate of processor p along grid dimension g (last fastest).
int GridCoord(int p, int g);

}  // namespace txm::predlib
