/*
 * Gathers the bytes of one communication step in a matrix and turns them into time on the network.
 * The update methods intersect the blocks of the processors of vm_ and book each transfer through
 * Add, which changes to machine numbers. GetCost then picks the formula for the network type and
 * scales its result. Updates accumulate, so several arrays can share one matrix, but they belong
 * before GetCost, because the Myrinet formula rewrites the matrix.
 */
#include "predlib/comm_cost.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "predlib/block.h"
#include "predlib/darray.h"
#include "predlib/shadow_dim.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

std::vector<double>* CommProcTimes = nullptr;

CommCost::CommCost(VM* vm) : vm_(vm) {
  PredictorAssert(vm != nullptr, "vm != 0", "CommCost");
  // Sized by the root machine so that the machine numbers of a smaller VM also fit; without a root
  // the VM's own size serves.
  const int P = RootVM ? RootVM->GetTotalSize() : vm->GetTotalSize();
  Transfer.assign(P, std::vector<int>(P, 0));
}

int CommCost::ProcCount() const { return vm_ ? vm_->GetTotalSize() : 0; }

// Indices are the matrix VM's own; the matrix is kept in machine numbers.
// Volumes saturate instead of wrapping round.
void CommCost::Add(int from, int to, long long bytes) {
  const int P = static_cast<int>(Transfer.size());
  const int a = vm_->GetProcNumber(from);
  const int b = vm_->GetProcNumber(to);
  // A pair outside the matrix is dropped without a message.
  if (a < 0 || a >= P || b < 0 || b >= P) return;
  long long sum = static_cast<long long>(Transfer[a][b]) + bytes;
  Transfer[a][b] = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

double CommCost::EthernetCost() const {
  const int P = static_cast<int>(Transfer.size());
  const double ts = vm_->GetTStart(), tb = vm_->GetTByte();
  if (CommProcTimes) CommProcTimes->assign(P, 0.0);
  double S = 0.0;
  for (int i = 0; i < P; ++i)
    for (int j = 0; j < P; ++j) {
      if (j == i || Transfer[i][j] == 0) continue;
      // Transfers run one after another, so S is also the moment this one ends, and both partners
      // are busy until then. With ts = 10 and tb = 1, 5 bytes from 0 to 1 and then 20 from 1 to 2
      // end at 15 and 45, leaving times 15, 45 and 45.
      S += ts + tb * Transfer[i][j];
      if (CommProcTimes) (*CommProcTimes)[i] = (*CommProcTimes)[j] = S;
    }
  return S;
}

double CommCost::TransputerCost() const {
  const int P = static_cast<int>(Transfer.size());
  const double ts = vm_->GetTStart(), tb = vm_->GetTByte();
  int dmax = 0, vmax = 0;
  for (int i = 0; i < P; ++i)
    for (int j = 0; j < P; ++j) {
      const int d = vm_->GridDistance(i, j);
      const int b = Transfer[i][j];
      // Only the longest distance with traffic counts, and on it the largest message; a bigger
      // message over a shorter distance does not change the result.
      if (d < dmax || b == 0) continue;
      if (d > dmax) {
        dmax = d;
        vmax = b;
      } else if (b > vmax) {
        vmax = b;
      }
    }
  double S = 0.0;
  if (dmax == 1) {
    S = ts + tb * vmax;
  } else if (dmax > 1) {
    // Packets of q bytes pipelined over dmax hops.
    int q = vmax;
    if (tb > 0.0) {
      // This packet size balances start-up time against pipeline delay. For vmax = 100, ts = 4, tb
      // = 1 and dmax = 5 the root is 10, so ten packets cost 14 * 14 = 196, while one packet of
      // 100 bytes would cost 104 * 5 = 520.
      double root = std::sqrt(vmax * ts / ((dmax - 1) * tb));
      q = root < static_cast<double>(vmax) ? static_cast<int>(root) : vmax;
    }
    // A root below 1 truncates to 0, which would divide by zero below.
    if (q == 0) q = 1;
    const int n = vmax / q;
    const int r = vmax % q;
    S = (ts + tb * q) * (dmax + n - 1) + (r != 0 ? ts + tb * r : 0.0);
  }
  // The whole step is charged to every processor.
  if (CommProcTimes) CommProcTimes->assign(P, S);
  return S;
}

double CommCost::MyrinetCost() {
  const int P = static_cast<int>(Transfer.size());
  const double ts = vm_->GetTStart(), tb = vm_->GetTByte();
  if (PredictorTrace) {
    std::printf("Myrinet!!!\n");
    for (int i = 0; i < P; ++i) {
      for (int j = 0; j < P; ++j) std::printf("%d\t", Transfer[i][j]);
      std::printf("\n");
    }
  }
  // A pair's exchange costs its larger direction.
  for (int i = 1; i < P; ++i)
    for (int j = 0; j < i; ++j)
      if (Transfer[i][j] < Transfer[j][i]) Transfer[i][j] = Transfer[j][i];
  if (CommProcTimes) CommProcTimes->assign(P, 0.0);
  double S = 0.0;
  for (int i = 1; i < P; ++i)
    for (int j = 0; j < i; ++j) {
      const int b = Transfer[i][j];
      if (b == 0) continue;
      // After the pass above the lower triangle holds the larger direction, so visiting j < i
      // counts each pair once. Processor i is charged the full exchange, and j just the start-up.
      S += ts + tb * b;
      if (CommProcTimes) {
        (*CommProcTimes)[i] += ts + tb * b;
        (*CommProcTimes)[j] += ts;
      }
    }
  return S;
}

double CommCost::GetCost() {
  PredictorAssert(vm_ != nullptr, "vm != NULL", "CommCost");
  double S = 0.0;
  switch (vm_->GetNetType()) {
    case kEthernet: S = EthernetCost(); break;
    case kTransputer: S = TransputerCost(); break;
    case kMyrinet: S = MyrinetCost(); break;
    // Any other network type costs nothing.
    default: break;
  }
  const int count = vm_->GetProcCount();
  const int channels = vm_->GetChannelCount();
  // Channels share the load, but no more of them than there are processors: 2 processors with 4
  // channels divide the time by 2. The lower limit of 1 keeps the division valid.
  int ways = count < channels ? count : channels;
  if (ways < 1) ways = 1;
  S = S / ways;
  return vm_->GetTimeScale() * S;
}

void CommCost::BoundUpdate(const DArray& da, const std::vector<ShadowDim>& dims, bool corners) {
  const int P = vm_->GetTotalSize();
  const long long elem = da.GetElemSize();
  // A neighbour index outside 0..P-1 means there is nobody to send to.
  auto valid = [P](int t) { return t >= 0 && t < P; };
  for (int i = 0; i < P; ++i) {
    Block b(&da, i, 1);
    if (b.IsEmpty()) continue;
    // A block with a lower neighbour sends its first hw elements down (the
    // neighbour's high shadow), one with an upper neighbour its last lw up.
    for (const ShadowDim& sd : dims) {
      const int a = sd.ArrDim;
      if (b.IsLeft(a, 0) && sd.HiShdWidth > 0) {
        const int t = vm_->NeighbourLI(i, sd.VMDim, -sd.Dir);
        // The slab is the block's cross-section times the shadow width: for a 10 x 20 block, width
        // 2 along dimension 1 and 8-byte elements, 20 * 2 * 8 = 320 bytes.
        if (valid(t)) Add(i, t, b.GetSizeWithout(a) * sd.HiShdWidth * elem);
      }
      if (b.IsRight(a, da.GetDimSize(a) - 1) && sd.LowShdWidth > 0) {
        const int t = vm_->NeighbourLI(i, sd.VMDim, sd.Dir);
        if (valid(t)) Add(i, t, b.GetSizeWithout(a) * sd.LowShdWidth * elem);
      }
    }
    // Corners are exchanged for the first two listed dimensions; with fewer there is no corner.
    if (!corners || dims.size() < 2) continue;
    const ShadowDim& E = dims[0];
    const ShadowDim& F = dims[1];
    // Extent of the block over the remaining dimensions, which is 1 for a two-dimensional array.
    const long long c = b.GetSizeWithout2(E.ArrDim, F.ArrDim);
    struct Corner {
      int kE, kF, wE, wF;
    };
    // Sign -1 is the lower side and takes the high width, because the data fills the receiver's
    // high shadow; +1 takes the low width.
    const Corner cs[] = {{-1, -1, E.HiShdWidth, F.HiShdWidth},
                         {-1, +1, E.HiShdWidth, F.LowShdWidth},
                         {+1, -1, E.LowShdWidth, F.HiShdWidth},
                         {+1, +1, E.LowShdWidth, F.LowShdWidth}};
    auto side = [&](const ShadowDim& s, int k) {
      return k < 0 ? b.IsLeft(s.ArrDim, 0) : b.IsRight(s.ArrDim, da.GetDimSize(s.ArrDim) - 1);
    };
    for (const Corner& k : cs) {
      if (!side(E, k.kE) || !side(F, k.kF) || k.wE <= 0 || k.wF <= 0) continue;
      // The diagonal neighbour is reached in two steps, along E and then along F, and the
      // intermediate processor must exist before the second step starts from it.
      const int first = vm_->NeighbourLI(i, E.VMDim, k.kE * E.Dir);
      if (!valid(first)) continue;
      const int t = vm_->NeighbourLI(first, F.VMDim, k.kF * F.Dir);
      if (valid(t)) Add(i, t, c * k.wE * k.wF * elem);
    }
  }
}

void CommCost::CopyUpdate(const DArray& da, const Block& section) {
  if (PredictorTrace) std::printf("My CopyUpdate\n");
  const int P = vm_->GetTotalSize();
  const int elem = da.GetElemSize();
  for (int i = 0; i < P; ++i) {
    Block b(&da, i, 1);
    if (b.IsEmpty()) continue;
    Block q = b ^ section;
    if (q.IsEmpty()) continue;
    const long long m = q.GetBlockSize();
    for (int j = 0; j < P; ++j) {
      if (j == i) continue;
      Block other(&da, j, 1);
      // Holding even a part of q rules a processor out as a receiver; one with an empty block
      // receives all of q.
      if (!other.IsEmpty() && !(other ^ q).IsEmpty()) continue;
      Add(i, j, m * elem);
      if (PredictorTrace) std::printf("Transfer[%d][%d]+=%d*%lld\n", i, j, elem, m);
    }
  }
}

void CommCost::CopyUpdateDistr(const DArray& da, const Block& section, int proc) {
  if (PredictorTrace) std::printf("***My CopyUpdateDistr***\n");
  const int P = vm_->GetTotalSize();
  const int elem = da.GetElemSize();
  for (int i = 0; i < P; ++i) {
    if (i == proc) continue;
    // The sender's own block is not consulted: proc is taken to have the whole section. Like i, it
    // is an index of vm_, which Add converts.
    Block q = Block(&da, i, 1) ^ section;
    if (q.IsEmpty()) continue;
    Add(proc, i, q.GetBlockSize() * elem);
    if (PredictorTrace) std::printf("Transfer[%d][%d]+=%d*%lld\n", proc, i, elem, q.GetBlockSize());
  }
}

namespace {

// Two empty blocks both have rank 0 and so compare equal.
bool SameBlocks(const Block& a, const Block& b) {
  if (a.GetRank() != b.GetRank()) return false;
  for (int d = 0; d < a.GetRank(); ++d)
    if (a.GetLower(d) != b.GetLower(d) || a.GetUpper(d) != b.GetUpper(d)) return false;
  return true;
}

}  // namespace

void CommCost::Update(const DArray& old_state, const DArray& new_state) {
  const int P = vm_->GetTotalSize();
  std::vector<Block> olds, news;
  bool same = true;
  for (int k = 0; k < P; ++k) {
    olds.emplace_back(&old_state, k, 1);
    news.emplace_back(&new_state, k, 1);
    if (!SameBlocks(olds.back(), news.back())) same = false;
  }
  // When no block moved there is nothing to send.
  if (same) return;
  // Every processor already holds a replicated array of its own view.
  if (old_state.IsReplicated() && old_state.GetAMView() == new_state.GetAMView()) return;
  const long long elem = new_state.GetElemSize();
  for (int k = 0; k < P; ++k)
    for (int l = 0; l < P; ++l) {
      if (k == l) continue;
      // What k held before and l holds now has to travel. If 0..3 and 4..7 become 0..5 and 6..7,
      // processor 1 sends elements 4..5 to processor 0.
      Block q = olds[k] ^ news[l];
      if (!q.IsEmpty()) Add(k, l, q.GetBlockSize() * elem);
    }
}

}  // namespace txm::predlib
