// The ACROSS model's phases on state set up by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "predlib/across_model.h"
#include "predlib/across_state.h"
#include "predlib/comm_cost.h"
#include "predlib/model_shadow.h"
#include "predlib/pipeline_sim.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;

namespace {

LoopBlock BlockOf(const std::vector<LoopRange>& ranges) {
  LoopBlock b;
  b.LSDim = ranges;
  return b;
}

TEST(AcrossState, BlockSizesOnTheStepGrid) {
  struct Case {
    LoopRange range;
    int size;
  };
  const std::vector<Case> cases = {
      {{0, 99, 1}, 100}, {{0, 24, 2}, 13}, {{5, 5, 3}, 1}, {{1, 99, 3}, 33}, {{4, 10, 3}, 3}};
  // Each case becomes the block of one processor number, so a single table serves all the calls.
  std::vector<LoopBlock> blocks;
  for (const Case& c : cases) blocks.push_back(BlockOf({c.range}));
  ProcBlock = &blocks;
  rank_mas = 2;
  for (size_t p = 0; p < cases.size(); ++p) {
    // For 0..24 by 2 the size is 24 / 2 + 1 = 13.
    EXPECT_EQ(BlockSize(static_cast<int>(p), 0), cases[p].size) << p;
    EXPECT_EQ(BlockSize(static_cast<int>(p), 1), 1) << p;  // beyond the block's rank
  }
  // ProcBlock is a global pointing at the local vector, so it is cleared before the vector goes
  // away.
  ProcBlock = nullptr;
}

TEST(AcrossGrain, Table) {
  // The same start-up time of 1e-4 and element time of 8e-8 that OneProcessor uses. The case
  // without start-up time drops the 1e-4 from h as well as setting ts to 0.
  const double h = 1e-4 + 8e-8;
  struct Case {
    const char* name;
    // These are 64-bit because the last case passes extents that an int cannot hold.
    long long M, N;
    int W, Pp;
    double e, h, ts;
    long long Q;
  };
  const std::vector<Case> cases = {
      {"the formula's 18 clipped to N", 10000, 1, 75, 8, 1e-6, h, 1e-4, 1},
      {"cheap iterations", 100, 1000, 1, 4, 1e-6, h, 1e-4, 47},
      {"dear iterations", 100, 1000, 1, 4, 1e-4, h, 1e-4, 197},
      {"no shadow", 100, 1000, 0, 4, 1e-4, h, 1e-4, 193},
      {"no start-up time", 100, 1000, 1, 4, 1e-4, 8e-8, 0.0, 1},
      {"no more than N", 100, 10, 1, 4, 1e-4, h, 1e-4, 10},
      {"extents past 2^31", 10000000000LL, 3000000000LL, 1, 8, 1e-6, h, 1e-4, 362284433},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PipelineGrain(c.M, c.N, c.W, c.Pp, c.e, c.h, c.ts), c.Q) << c.name;
}

TEST(AcrossGrain, PortionSizes) {
  rank_mas = 3;
  const int mbs[4] = {20, 10, 100, 1};
  std::copy(mbs, mbs + 4, MaxBlockSize);
  const long long Ext[4] = {40, 10, 100, 1};
  // Dimension 0 is the pipelined one and keeps its whole block of 20 whatever the grain.
  const bool pipeline[4] = {true, false, false, false};
  struct Case {
    long long Q;
    std::vector<int> sizes;
    const char* trace;
  };
  // A grain that covers the first portion dimension passes the rest on.
  const std::vector<Case> cases = {{25, {20, 1, 50, 1}, "QQ=10 QQ=2 Konv Steps [20,1,50,1]\n"},
                                   {5, {20, 2, 100, 1}, "QQ=5 Konv Steps [20,2,100,1]\n"},
                                   {1000, {20, 1, 1, 1}, "QQ=10 QQ=100 Konv Steps [20,1,1,1]\n"}};
  // With Q = 25, dimension 1 uses up 10 and is cut to 10 / 10 = 1, then dimension 2 gets 25 / 10 =
  // 2 and is cut to 100 / 2 = 50. With Q = 5, dimension 1 is not covered: it is cut to 10 / 5 = 2
  // and dimension 2 stays whole.
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    SetPortionSizes(c.Q, Ext, pipeline);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace) << c.Q;
    EXPECT_EQ(std::vector<int>(PortionSize, PortionSize + 4), c.sizes) << c.Q;
  }
}

// One processor, a block cut into portions of 10 along the first dimension.
struct OneProcessor : Machine {
  explicit OneProcessor(int size, int inverse, int charge) : Machine({1}) {
    // The second dimension has the single iteration 0, so all the work lies along the first.
    blocks.push_back(BlockOf({{0, size - 1, 1}, {0, 0, 1}}));
    ProcBlock = &blocks;
    rank_mas = 2;
    // Gives all four dimensions neutral values, since these globals keep whatever an earlier test
    // left in them. The settings for dimension 0 must follow this loop or it would overwrite them.
    for (int d = 0; d < 4; ++d) {
      GridSize[d] = PipeProcs[d] = 1;
      PipeLow[d] = PipeHigh[d] = PipeKind[d] = 0;
      Inverse[d] = ShdWid[d] = 0;
      PortionSize[d] = MaxBlockSize[d] = 1;
      DimOrder[d] = d;
    }
    Inverse[0] = inverse;
    PortionSize[0] = 10;
    MaxBlockSize[0] = size;
    ChargeMode = charge;
    IterCount = size;
    // One microsecond per iteration, which makes the expected times simply size * 1e-6.
    LoopTime = size * 1e-6;
    TStart = 1e-4;
    TElem = 8e-8;
    ExchangeBooked = false;
  }
  // The body runs before the member blocks is destroyed, so ProcBlock is not left pointing at
  // freed blocks.
  ~OneProcessor() { ProcBlock = nullptr; }
  std::vector<LoopBlock> blocks;
};

// Beyond three portions the last one is extrapolated from the period of
// the second and third; either way the block ends after all its iterations.
TEST(PipelineSimulation, Extrapolation) {
  struct Case {
    int size, inverse;
    const char* line;
  };
  // A size of 96 makes ten portions, the last with only 6 iterations, while 40 makes exactly four
  // full ones. Both sizes are past three portions, and each runs upwards and downwards.
  const std::vector<Case> cases = {{96, 0, "0-3-0-0-0==96\n"},
                                   {96, 1, "0-0-0-0-0==96\n"},
                                   {40, 0, "0-3-0-0-0==40\n"},
                                   {40, 1, "0-0-0-0-0=40\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OneProcessor one(c.size, c.inverse, 1);
    testing::internal::CaptureStdout();
    SimulatePipeline();
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find(c.line), std::string::npos) << trace;
    EXPECT_DOUBLE_EQ(time_x, c.size * 1e-6);
    // ChargeMode is 1 here, so the simulated time must also arrive in the interval's record.
    EXPECT_DOUBLE_EQ(one.root->GetProcRecord(0)[CPU_time_usr], c.size * 1e-6);
  }
}

TEST(PipelineSimulation, ChargeModeZeroOnlySimulates) {
  OneProcessor one(96, 0, 0);
  // Cleared first so that a value left by an earlier simulation cannot satisfy the check below.
  time_x = 0.0;
  testing::internal::CaptureStdout();
  SimulatePipeline();
  testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(time_x, 96e-6);
  // The time was worked out in time_x, but nothing was booked on the interval.
  EXPECT_EQ(one.root->GetProcRecord(0)[Execution_time], 0.0);
}

// Switched on, the search tries every grain of the one order that keeps the
// single-iteration dimensions in place, then charges the best once.
TEST(PipelineSimulation, OrderAndGrainSearch) {
  OneProcessor one(96, 0, 1);
  AcrossSearch = 1;
  testing::internal::CaptureStdout();
  SearchOrderAndGrain();
  const std::string trace = testing::internal::GetCapturedStdout();
  // Switched off before the checks, so that the global does not carry over into later tests.
  AcrossSearch = 0;
  EXPECT_NE(trace.find("Ord 0 1 2 3\n"), std::string::npos) << trace;
  // Dimensions 2 and 3 have one iteration each, so swapping them is not tried.
  EXPECT_EQ(trace.find("Ord 0 1 3 2"), std::string::npos);
  EXPECT_NE(trace.find("BETTER 1 1 1 1 [comm=0.0000000000] time=0.0000960000\n"),
            std::string::npos);
  EXPECT_NE(trace.find("BEST[0 1 2 3] 1 1 1 1 = 0.0000960000 [tried 11 variants]\n"),
            std::string::npos);
  // The mode is back at 1 after the trials. Had the trials been charged too, the CPU time below
  // would be a multiple of 96e-6.
  EXPECT_EQ(ChargeMode, 1);
  EXPECT_DOUBLE_EQ(one.root->GetProcRecord(0)[CPU_time_usr], 96e-6);
}

TEST(AcrossModel, NoBlockWithIterations) {
  Machine m({4});
  CommCost cost(m.vm.get());
  // Default blocks are empty; the call still returns true but neither reports communication nor
  // books time.
  std::vector<LoopBlock> blocks(4);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(cost.ModelAcross(1e-3, 100, blocks, 8));
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("rank=1 rank_mas=0\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("COMM ACROSS"), std::string::npos) << trace;
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m.root->GetProcRecord(p)[Execution_time], 0.0);
}

// A dimension run downwards, no shadow widths: the steps come back
// positive and the grid holds four independent pipelines.
TEST(AcrossModel, NegativeStepsAndIndependentPipelines) {
  Machine m({4});
  CommCost cost(m.vm.get());
  // Clears the global shadow groups, so that no widths from an earlier test turn the blocks into a
  // dependent pipeline.
  AcrossLowGroup = AcrossHighGroup = nullptr;
  std::vector<LoopBlock> blocks;
  for (int p = 0; p < 4; ++p) {
    blocks.push_back(BlockOf({{0, 9, 1}, {25 * p, 25 * p + 24, 1}}));
    // Only the sign of the step is turned; the bounds stay in ascending order.
    blocks.back().LSDim[1].Step = -1;
  }
  testing::internal::CaptureStdout();
  EXPECT_TRUE(cost.ModelAcross(1e-3, 1000, blocks, 8));
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("MULT 2 0 0 0 = 4\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Pipe[3 0 0 0] using procs 3-3 0-0 0-0 0-0\n"), std::string::npos);
  EXPECT_EQ(std::vector<int>(Inverse, Inverse + 4), (std::vector<int>{0, 1, 0, 0}));
  for (int p = 0; p < 4; ++p) {
    // The model works on the caller's blocks in place and leaves the positive step in them.
    EXPECT_EQ(blocks[p].LSDim[1].Step, 1) << p;
    // Each processor runs 10 * 25 = 250 of the 1000 iterations, so it is booked 2.5e-4 of the
    // 1e-3.
    EXPECT_DOUBLE_EQ(m.root->GetProcRecord(p)[CPU_time_usr], 250 * 1e-3 / 1000) << p;
    // The four blocks do not overlap, so no work is repeated.
    EXPECT_EQ(m.root->GetProcRecord(p)[Insuff_parallelism_usr], 0.0) << p;
  }
}

}  // namespace
