// Handlers of the parallel-loop calls.
#include "predlib/model_parloop.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "predlib/comm_cost.h"
#include "predlib/current_interval.h"
#include "predlib/loop_block.h"
#include "predlib/model_amview.h"
#include "predlib/model_darray.h"
#include "predlib/object_tables.h"
#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

// Shared with other handlers: the shadow calls set its exchange fields, EndParLoop settles them,
// and WaitReduction reads the mapping after the loop is gone.
ParLoopRecord ParLoopInfo;

namespace {

// A line per processor and parallel loop: built whole, written at once.
// The text is written into room kept from one loop to the next and sized
// for its longest form (an int has at most 11 characters), so that no piece
// is a call of its own.
void PrintBlocks(const std::vector<LoopBlock>& blocks) {
  constexpr size_t kInt = 11;
  // The 16 covers the 11 characters of the heading. Each line's 16 covers its 14 fixed characters,
  // and each range adds two numbers and three spaces. A longer format needs these sums raised,
  // because put and number do not check the room.
  size_t most = 16;
  for (const LoopBlock& b : blocks) most += 16 + kInt + b.LSDim.size() * (2 * kInt + 3);
  static thread_local std::string room;
  if (room.size() < most) room.resize(most);
  // Taken only after the resize, which may move the text. The room never shrinks, so the final
  // write takes its length from p and not from the string's size.
  char* p = &room[0];
  const auto put = [&p](const char* s, size_t n) {
    std::memcpy(p, s, n);
    p += n;
  };
  const auto number = [&p](int v) { p = std::to_chars(p, p + kInt, v).ptr; };
  put("start DOPL\n", 11);
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    put("DOPL proc[", 10);
    number(i);
    put("]= ", 3);
    for (const LoopRange& r : blocks[i].LSDim) {
      number(r.Lower);
      *p++ = ' ';
      number(r.Upper);
      put("  ", 2);
    }
    *p++ = '\n';
  }
  std::fwrite(room.data(), 1, static_cast<size_t>(p - room.data()), stdout);
}

// The analytic estimate of the ACROSS edges: each processor sends one
// message to each successor along the machine's dimensions.
void EstimateAcrossExchange(const ParLoop& loop, const std::vector<LoopBlock>& blocks) {
  const VM& vm = *currentVM;
  const int P = static_cast<int>(blocks.size());
  const int R = vm.Rank();
  // Machine dimensions that do not exist count as size 1, so the four-step arithmetic below passes
  // over them unchanged.
  int g[4] = {1, 1, 1, 1};
  for (int d = 0; d < R && d < 4; ++d) g[d] = vm.GetDimSize(d + 1);
  // Every non-empty block has the loop's rank.
  int L = 0;
  for (const LoopBlock& b : blocks)
    if (!b.IsEmpty()) L = b.GetRank();
  const double elem = loop.GetAcrossElemSize();
  double comm = 0.0;
  for (int q = 0; q < P; ++q) {
    // A processor without iterations sends nothing.
    if (blocks[q].IsEmpty()) continue;
    int c[4];
    // Splits q into machine coordinates, the last dimension running fastest. On a 2 x 3 machine
    // with a loop of rank 2, q = 5 gives 5 % 3 = 2 for the second coordinate and 5 / 3 = 1 for the
    // first.
    for (int d = 0; d < 4; ++d) c[d] = d < L ? q : 0;
    for (int d = 3; d >= 0; --d) {
      c[d] = c[d] % g[d];
      for (int e = 0; e < d; ++e) c[e] /= g[d];
    }
    // Machine dimensions beyond the loop's rank keep length 1 and so do not change the face
    // product.
    std::vector<int> len(R, 1);
    for (int d = 0; d < R && d < L; ++d) {
      const LoopRange& r = blocks[q].LSDim[d];
      len[d] = (r.Upper - r.Lower + 1) / r.Step;
    }
    for (int d = 0; d < R && d < 4; ++d) {
      // The distance in q to the neighbour along d: on a 2 x 3 machine it is 3 for the first
      // dimension and 1 for the second.
      int stride = 1;
      for (int e = d + 1; e < R; ++e) stride *= g[e];
      // A dimension run backwards sends to the neighbour with the lower coordinate. The coordinate
      // test is needed beside the range test: on a 2 x 3 machine q = 2 ends its row, although q +
      // 1 exists.
      const bool inverse = d < loop.GetRank() && loop.Invers[d] != 0;
      const bool successor = inverse ? (c[d] != 0 && q - stride >= 0)
                                     : (c[d] != g[d] - 1 && q + stride < P);
      if (!successor) continue;
      // vol / len without dividing: a zero-length side sends nothing.
      int face = 1;
      for (int e = 0; e < R; ++e)
        if (e != d) face *= len[e];
      // A face of 10 elements of 8 bytes costs 80 * GetTByte() + GetTStart().
      comm += face * vm.GetTByte() * elem + vm.GetTStart();
    }
  }
  // The sum covers the messages of all senders, and every processor is charged the whole of it.
  AddTimeToAllProcs(kTimeShadow, comm);
}

// Each processor's part of the loop, and what other processors repeat.
void BookShares(const std::vector<LoopBlock>& blocks, long long N, const std::vector<double>& U) {
  const int P = static_cast<int>(blocks.size());
  for (int i = 0; i < P; ++i) {
    const long long n = blocks[i].GetBlockSize();
    // Processors without iterations get no time. The division by N below relies on ExecParLoop
    // having turned away loops with N <= 0.
    if (n <= 0) continue;
    const double Ui = i < static_cast<int>(U.size()) ? U[i] : 0.0;
    const double u = static_cast<double>(n) / N * Ui;
    const int p = currentVM->GetProcNumber(i);
    AddTimeToCurrent(kTimeUser, p, u);
    // Counts the processors holding the same block, this one included. With k = 4 and u = 0.5 each
    // books 0.375 as repeated, so that of the 2.0 spent together only 0.5 counts as needed.
    int k = 0;
    for (int j = 0; j < P; ++j)
      if (blocks[j] == blocks[i]) ++k;
    if (k > 1) AddTimeToCurrent(kTimeInsuffUser, p, static_cast<double>(k - 1) / k * u);
  }
}

// System time is taken as work that one processor could do alone: for P = 4 and t2 = 1 each books
// 0.75 as repeated, and a single processor books 0.
void BookSystemTime(const std::vector<double>& S, double t2, int P) {
  AddTimeVectorToCurrent(kTimeSystem, S);
  for (int i = 0; i < P; ++i)
    AddTimeToCurrent(kTimeInsuffSystem, currentVM->GetProcNumber(i), (P - 1) * t2 / P);
}

double LatestClock(int P) {
  double m = 0.0;
  for (int i = 0; i < P; ++i) {
    const double c = GetProcClock(currentVM->GetProcNumber(i));
    if (i == 0 || c > m) m = c;
  }
  return m;
}

// False when the model could not take the loop.
bool RunPipeline(ParLoop& loop, std::vector<LoopBlock>& blocks, double t1, long long N,
                 bool estimated) {
  const int P = static_cast<int>(blocks.size());
  // Dimensions run backwards get a negative step for the pipeline model. The blocks are the
  // caller's own, so the change outlasts this call.
  for (LoopBlock& b : blocks)
    for (int d = 0; d < b.GetRank() && d < loop.GetRank(); ++d)
      if (loop.Invers[d] == 1) b.LSDim[d].Step = -b.LSDim[d].Step;
  // Lagging processors are first brought up to the latest clock, so that the pipeline begins at
  // one moment for all.
  double m = LatestClock(P);
  for (int i = 0; i < P; ++i) {
    const int p = currentVM->GetProcNumber(i);
    AddSynchToCurrent(kTimeShadow, p, m - GetProcClock(p));
  }
  // A loop without an ACROSS group gives false without calling the model, and the caller then
  // books plain shares.
  const bool modelled =
      loop.GetAcrossGroup() &&
      loop.GetAcrossGroup()->ModelAcross(t1, N, blocks, loop.GetAcrossElemSize(), estimated);
  // The latest clock is read again after the model, and each processor's distance from it is
  // booked as variation, not as waiting.
  m = LatestClock(P);
  for (int i = 0; i < P; ++i) {
    const int p = currentVM->GetProcNumber(i);
    AddTimeVariationToCurrent(kTimeShadow, p, m - GetProcClock(p));
  }
  return modelled;
}

}  // namespace

void RtsCall::CreateParLoop() {
  const auto& p = Get<CreateParLoopParams>();
  ParLoopRecord& info = ParLoopInfo;
  info.ID = p.ID;
  info.Rank = p.Rank;
  info.MapKind = 0;
  info.MapObjID = 0;
  // Exchanges tied to an earlier loop are dropped, so the calls that attach an exchange to this
  // loop must come after its creation.
  info.PendingExchange = info.InLoopExchange = false;
  info.PendingGroupID = info.InLoopGroupID = 0;
  info.AcrossEstimated = false;
  info.AxisArray.clear();
  // A loop left without its end call is freed here.
  info.Loop = std::make_unique<ParLoop>(p.Rank > 0 ? p.Rank : 0);
}

// Records the kind, object and axes beside mapping the loop itself, because ReductionTime needs
// them once the loop has been destroyed. A call with no current loop is ignored.
void RtsCall::MapParLoop() {
  const auto& p = Get<MapParLoopParams>();
  ParLoopRecord& info = ParLoopInfo;
  if (!info.Loop) return;
  if (p.TargetKind == kOnAMView) {
    info.MapKind = kOnAMView;
    info.MapObjID = p.TargetAMViewID;
    AMViewEntry* v = FindAMView(p.TargetAMViewID);
    info.Loop->MapPL(v ? v->view.get() : nullptr, p.AxisArray, p.CoeffArray, p.ConstArray,
                     p.InitIndexArray, p.LastIndexArray, p.StepArray);
  } else if (p.TargetKind == kOnArray) {
    info.MapKind = kOnArray;
    info.MapObjID = p.ArrayPtr;
    DArrayEntry* a = FindArray(p.ArrayPtr);
    info.Loop->MapPL(a ? a->array.get() : nullptr, p.AxisArray, p.CoeffArray, p.ConstArray,
                     p.InitIndexArray, p.LastIndexArray, p.StepArray);
  } else {
    // An unknown target kind keeps the previous mapping whole, its axes included.
    return;
  }
  info.AxisArray = p.AxisArray;
}

void RtsCall::ExecParLoop() {
  ParLoopRecord& info = ParLoopInfo;
  if (!info.Loop || !info.Loop->GetAMView()) return;
  ParLoop& loop = *info.Loop;
  const bool first_part = Get<ExecParLoopParams>().FirstPart != 0;
  const long long N = loop.GetIterCount();
  // With no time or no iterations there is nothing to share out; this also keeps N positive for
  // the divisions by it.
  if (time == 0.0 || N <= 0) return;
  const int P = GetCurrentProcCount();
  std::vector<LoopBlock> blocks;
  blocks.reserve(P);
  for (int i = 0; i < P; ++i) blocks.emplace_back(loop, i);
  PrintBlocks(blocks);

  const bool across = info.InLoopExchange;
  // In a loop with an exchange inside, the first part books the analytic estimate and plain
  // shares, and later parts go through the pipeline model. The flag tells that model that an
  // estimate is already booked, and it holds until the next loop is created.
  if (across && first_part) {
    EstimateAcrossExchange(loop, blocks);
    info.AcrossEstimated = true;
  }
  if (!across || first_part) {
    BookShares(blocks, N, time_shares);
    BookSystemTime(time2_shares, time2, P);
  } else {
    // A loop the model cannot take keeps its computation.
    if (!RunPipeline(loop, blocks, time, N, info.AcrossEstimated))
      BookShares(blocks, N, time_shares);
    BookSystemTime(time2_shares, time2, P);
  }
}

void RtsCall::EndParLoop() {
  ParLoopRecord& info = ParLoopInfo;
  if (info.PendingExchange) {
    if (StartedEntry* s = Shadows.Find(info.PendingGroupID)) {
      // For an exchange from 10 to 14, a clock of 12 books 2 as overlap and 2 as waiting, while a
      // clock of 15 books 5 as overlap only.
      const double start = s->time_start, end = s->time_end;
      for (int i = 0; i < GetCurrentProcCount(); ++i) {
        const int p = currentVM->GetProcNumber(i);
        const double c = GetProcClock(p);
        if (c >= end) {
          AddTimeToCurrent(kTimeShadowOverlap, p, c - start);
        } else {
          std::printf("Overlap = %f (%f -%f )\n", c - start, c, start);
          AddTimeToCurrent(kTimeShadowOverlap, p, c - start);
          AddTimeToCurrent(kTimeShadow, p, end - c);
        }
      }
    }
    info.PendingExchange = false;
    Shadows.Remove(info.PendingGroupID);
  } else if (info.InLoopExchange) {
    // This entry was made with equal start and end, so it is only removed and no time is booked.
    info.InLoopExchange = false;
    Shadows.Remove(info.InLoopGroupID);
  }
  info.Loop.reset();
}

void RtsCall::ModelParLoopCall() {
  switch (code) {
    case 32: CreateParLoop(); break;
    case 33: MapParLoop(); break;
    case 34: EndParLoop(); break;
    case 55: ExecParLoop(); break;
    default: ModelDefaultCall(); break;
  }
}

}  // namespace txm::predlib
