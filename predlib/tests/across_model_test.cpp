// The ACROSS model driven through the run-time calls of a loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "across_fixture.h"
#include "predlib/across_state.h"
#include "predlib/current_interval.h"
#include "predlib/model_parloop.h"
#include "predlib/state.h"

using namespace txm::predlib;
using txm::predlib::tests::across_array;
using txm::predlib::tests::across_exec;
using txm::predlib::tests::across_groups;
using txm::predlib::tests::across_loop;
using txm::predlib::tests::across_view;
using txm::predlib::tests::CallMachine;
using txm::predlib::tests::Id;
using txm::predlib::tests::kAcrossArray;
using txm::predlib::tests::kAcrossLoop;
using txm::predlib::tests::kAcrossView;

namespace {

constexpr double kTs = 1e-4, kTb = 1e-8;
constexpr double kLoopTime = 1e-2;
// One element of 8 bytes and the start-up.
constexpr double kMessage = 8 * kTb + kTs;

void ExpectLines(const std::string& trace, const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    EXPECT_NE(trace.find(l), std::string::npos) << l << "\n" << trace;
}

// A 100 x 100 loop on a 100 x 100 array of widths 1, the view distributed
// by the axes, with ACROSS widths low (and as many high).
void Loop100x100(const std::vector<int>& view_axis, const std::vector<int>& low) {
  across_view({100, 100}, view_axis);
  across_array({100, 100}, {1, 1});
  across_loop({1, 2}, {0, 0}, {99, 99}, {1, 1});
  across_groups(low, low);
}

// A 100 x 100 loop with widths 1 on a 2 x 4 grid, both dimensions
// distributed: one portion per processor, a wavefront over the grid.
TEST(AcrossModel, TwoDimensionalLoopOnTwoByFour) {
  CallMachine m({2, 4});
  testing::internal::CaptureStdout();
  Loop100x100({1, 2}, {1, 1});
  across_exec(1, 1e-6);
  std::vector<double> estimated;
  for (int p = 0; p < 8; ++p) estimated.push_back(m.Times(p)[Shadow_comm]);
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  txm::predlib::tests::Issue(34, Id(kAcrossLoop));

  ExpectLines(trace, {"VM 2x4\n", "rank=2 rank_mas=2\n",
                      "COMM ACROSS 0.0100000000 ShdWid=1 1 0 0\n",
                      "[0,0,0,0] 0. 0:49:1 0:24:1 \n", "[1,1,0,0] 5. 50:99:1 25:49:1 \n",
                      "p=2 4 \n", "MULT 0 0 0 0 = 1\n", "MM = 0 0 1 1\n",
                      "Konv procs=2 4 1 1\n", "We got 1 KONV 0:1 0:3 0=0 0=0 \n",
                      "Dim 100 100 1 1\n", "M=10000 N=1 W=75 P=8\n", "W=75 (Shad=   75)\n",
                      "Greater? P=8 or       1\n", "Q=1 time=", "Konv Steps [50,25,1,1]\n",
                      "Pipe[0 0 0 0] using procs 0-1 0-3 0-0 0-0\n",
                      "Communication::time_c=0.0010320000\n",
                      "PIPE ORDER [ProcDim -> ArrDim]  0 -> 0     1 -> 1   \n",
                      "WasPrev  5=  1  4 -1\n", "WasPost  5= -1  6 -1\n",
                      "0-0-0-0-0=1250\n", "1-0-0-0-0=2604\n", "4-0-0-0-0=2602\n",
                      "5-0-0-0-0=3956\n", "7-0-0-0-0=6664\n",
                      "Time_c=0.0010320000 time_x=0.0066640000\n"});

  // Portion starts in iterations; each waits beyond its largest message.
  const double start[8] = {0, 1354, 2708, 4062, 1352, 2706, 4060, 5414};
  const double message[8] = {kTs, 1.04e-4, 1.04e-4, 1.04e-4, 1.02e-4, 1.04e-4, 1.04e-4, 1.04e-4};
  for (int p = 0; p < 8; ++p) {
    const ProcTimes& t = m.Times(p);
    const double idle = p == 0 ? 0.0 : start[p] * 1e-6 - message[p];
    EXPECT_DOUBLE_EQ(t[CPU_time_usr], 1250.0 / 10000 * 1e-6 + 1250 * kLoopTime / 10000) << p;
    EXPECT_NEAR(t[CPU_time_sys], 2e-6 + idle, 1e-9) << p;
    EXPECT_NEAR(t[Insuff_parallelism_sys], 2 * 7 * 1e-6 / 8 + idle, 1e-9) << p;
    EXPECT_EQ(t[Insuff_parallelism_usr], 0.0) << p;
    // The exchange was estimated by the first call and is not booked again.
    EXPECT_DOUBLE_EQ(t[Shadow_comm], estimated[p]) << p;
    EXPECT_GT(estimated[p], 0.0) << p;
  }
}

// Only the second execution call: the simulation books the messages.
TEST(AcrossModel, MessagesBookedWithoutAnEstimate) {
  CallMachine m({2, 4});
  testing::internal::CaptureStdout();
  Loop100x100({1, 2}, {1, 1});
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"proc[0] wait_shad+= 0.000100\n", "proc[5] wait_shad+= 0.000104\n"});
  EXPECT_DOUBLE_EQ(m.Times(0)[Shadow_comm], kTs);
  EXPECT_NEAR(m.Times(4)[Shadow_comm], 1.02e-4, 1e-12);
  EXPECT_NEAR(m.Times(5)[Shadow_comm], 1.04e-4, 1e-12);
}

struct ChainCase {
  const char* name;
  std::vector<int> grid, view, axis, array, loop_axis;
  std::vector<double> shadow;  // per processor, in messages
  double share;                // of the loop time per processor, 0 for none
  const char* widths;
  int last = 99;
};

// A one-dimensional loop: each processor along the distributing grid
// dimension waits for the one before it, line by line.
TEST(AcrossModel, RankOneChain) {
  const std::vector<ChainCase> cases = {
      {"four processors", {4}, {100}, {1}, {100}, {1}, {0, 1, 2, 3}, 0.25,
       "ShdWid=1 0 0 0"},
      {"2x4, on the second grid dimension", {2, 4}, {100}, {0, 1}, {100}, {1},
       {0, 1, 2, 3, 0, 1, 2, 3}, 0.25, "ShdWid=1 0 0 0"},
      // The array's second dimension is not the loop's: its width does not count.
      {"2x4, on the first grid dimension", {2, 4}, {100, 100}, {1, 0}, {100, 100}, {1, -1},
       {0, 0, 0, 0, 1, 1, 1, 1}, 0.5, "ShdWid=1 0 0 0"},
      // Processors without iterations stay out of the chain.
      {"four processors, two of them empty", {4}, {100}, {1}, {100}, {1}, {0, 1, 0, 0}, 0.5,
       "ShdWid=1 0 0 0", 39},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallMachine m(c.grid);
    Inverse[1] = 1;  // as a downward loop before may leave it
    testing::internal::CaptureStdout();
    across_view(c.view, c.axis);
    across_array(c.array, std::vector<int>(c.array.size(), 1));
    across_loop(c.loop_axis, {0}, {c.last}, {1});
    across_groups(std::vector<int>(c.array.size(), 1), std::vector<int>(c.array.size(), 1));
    across_exec(0, kLoopTime);
    const std::string trace = testing::internal::GetCapturedStdout();
    ExpectLines(trace, {"rank_mas=1\n", c.widths, "No pipeline\n", "exec=0.010000 comm="});
    EXPECT_EQ(Inverse[1], 0);
    for (int p = 0; p < m.vm->GetProcCount(); ++p) {
      EXPECT_NEAR(m.Times(p)[Shadow_comm], c.shadow[p] * kMessage, 1e-15) << p;
      const double share = c.last == 99 || p < 2 ? c.share : 0.0;
      EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], kLoopTime * share) << p;
    }
  }
}

// A loop run downwards: the chain starts at the last processor, and the
// width is the high one.
TEST(AcrossModel, RankOneChainDownwards) {
  CallMachine m({4});
  testing::internal::CaptureStdout();
  across_view({100}, {1});
  across_array({100}, {2});
  across_loop({1}, {99}, {0}, {-1});
  across_groups({1}, {2});
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"ShdWid=2 0 0 0\n", "[0,0,0,0] 0. 0:24:1 \n"});
  EXPECT_EQ(Inverse[0], 1);
  const double message = 2 * 8 * kTb + kTs;
  for (int p = 0; p < 4; ++p)
    EXPECT_NEAR(m.Times(p)[Shadow_comm], (3 - p) * message, 1e-15) << p;
}

// Both calls: the first estimates the exchange; the chain adds only waits,
// and there is none when every processor stands at the same time.
TEST(AcrossModel, RankOneChainAfterTheEstimate) {
  CallMachine m({4});
  testing::internal::CaptureStdout();
  across_view({100}, {1});
  across_array({100}, {1});
  across_loop({1}, {0}, {99}, {1});
  across_groups({1}, {1});
  across_exec(1, 1e-6);
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"exec=0.010000 comm=0.000300\n"});
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(m.Times(p)[Shadow_comm], 3 * kMessage, 1e-15) << p;
}

// The messages carry the elements of the ACROSS array, inserted without
// corners, not those of an array renewed before it.
TEST(AcrossModel, MessagesCarryTheAcrossArraysElements) {
  CallMachine m({4});
  testing::internal::CaptureStdout();
  across_view({100}, {1});
  CreateArrayParams other;
  other.ArrayPtr = kAcrossArray + 1;
  other.ElementSize = 16;
  other.SizeArray = {100};
  other.LowShdWidthArray = other.HiShdWidthArray = {1};
  txm::predlib::tests::Issue(9, other);
  AlignArrayParams a;
  a.ArrayPtr = kAcrossArray + 1;
  a.TargetArrayPtr = a.TargetAMViewID = kAcrossView;
  a.TargetKind = 1;
  a.AxisArray = {1};
  a.CoeffArray = {1};
  a.ConstArray = {0};
  txm::predlib::tests::Issue(12, a);
  CreateShadowGroupParams g;
  g.ShadowGroupID = 0xB00009;
  txm::predlib::tests::Issue(60, g);
  InsertShadowParams s;
  s.ShadowGroupID = 0xB00009;
  s.ArrayPtr = kAcrossArray + 1;
  s.LowShdWidthArray = s.HiShdWidthArray = {1};
  txm::predlib::tests::Issue(61, s);

  across_array({100}, {1}, 4);
  across_loop({1}, {0}, {99}, {1});
  across_groups({1}, {1});
  across_exec(0, kLoopTime);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(m.Times(1)[Shadow_comm], 4 * kTb + kTs, 1e-15);
}

// The second grid row holds no iteration: its blocks are never read, and
// the pipeline is the first row alone.
TEST(AcrossModel, EmptyBlocksStayOutOfThePipeline) {
  CallMachine m({2, 4});
  testing::internal::CaptureStdout();
  across_view({100, 100}, {1, 2});
  across_array({100, 100}, {1, 1});
  across_loop({1, 2}, {0, 0}, {39, 99}, {1, 1});
  across_groups({1, 1}, {1, 1});
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"MULT 0 0 0 0 = 1\n", "Konv procs=1 4 1 1\n", "Dim 40 100 1 1\n",
                      "Pipe[0 0 0 0] using procs 0-0 0-3 0-0 0-0\n"});
  for (int p = 0; p < 8; ++p) {
    EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], p < 4 ? kLoopTime / 4 : 0.0) << p;
    EXPECT_EQ(m.Times(p)[Shadow_comm] > 0.0, p < 4) << p;
  }
}

// A grid dimension that repeats the blocks: the second pipeline is
// duplicated work.
TEST(AcrossModel, ReplicatedPipelines) {
  CallMachine m({2, 4});
  testing::internal::CaptureStdout();
  Loop100x100({0, 2}, {1, 1});
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"MULT 1 0 0 0 = 2\n", "Pipe[0 0 0 0] using procs 0-0 0-3 0-0 0-0\n",
                      "Insuff.par.usr...Pipe[1 0 0 0] using procs 1-1 0-3 0-0 0-0\n"});
  for (int p = 0; p < 8; ++p) {
    EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], 2500 * kLoopTime / 10000) << p;
    EXPECT_DOUBLE_EQ(m.Times(p)[Insuff_parallelism_usr], p < 4 ? 0.0 : 2500 * kLoopTime / 10000)
        << p;
  }
}

// Replicated along the first grid dimension, independent along the second:
// a pipeline at the first replica is no duplicate, whatever ran before it.
TEST(AcrossModel, ChargeModeDecidedPerPipeline) {
  CallMachine m({2, 2, 2});
  testing::internal::CaptureStdout();
  Loop100x100({0, 1, 2}, {0, 1});
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"MULT 1 2 0 0 = 4\n", "Pipe[0 1 0 0] using procs 0-0 1-1 0-1 0-0\n",
                      "Insuff.par.usr...Pipe[1 0 0 0]"});
  for (int p = 0; p < 8; ++p)
    EXPECT_EQ(m.Times(p)[Insuff_parallelism_usr] > 0.0, p >= 4) << p;
}

// A loop of five dimensions is beyond the model: its processors keep their
// ordinary shares of the loop.
TEST(AcrossModel, RankFiveLoopKeepsItsTime) {
  CallMachine m({4});
  testing::internal::CaptureStdout();
  const std::vector<int> ext(5, 4), one(5, 1), zero(5, 0), last(5, 3);
  across_view(ext, {1});
  across_array(ext, one);
  across_loop({1, 2, 3, 4, 5}, zero, last, one);
  across_groups(one, one);
  across_exec(0, kLoopTime);
  const std::string trace = testing::internal::GetCapturedStdout();
  ExpectLines(trace, {"Cannot model ACROSS pipeline because of Array rank=5>4\n"});
  for (int p = 0; p < 4; ++p) EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], kLoopTime / 4) << p;
}

}  // namespace
