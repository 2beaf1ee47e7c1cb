/*
 * Checks how a ParLoop stores its limits, is mapped onto a template or an array, and splits into
 * one LoopBlock per processor. The mapping tests make a Machine current, distribute a view over
 * it, call MapPL and then build LoopBlock(loop, p) for each processor number. Storing the limits
 * prints a trace line, so stdout is captured around these calls. The remaining tests cover block
 * comparison, sizes beyond 32 bits, common iterations and the maps that stop the program.
 */
#include "predlib/par_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "layout_fixture.h"
#include "machine_fixture.h"
#include "predlib/amview.h"
#include "predlib/block.h"
#include "predlib/darray.h"
#include "predlib/loop_block.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;
using txm::predlib::tests::Rule6;
using txm::predlib::tests::Rules;

namespace {

using txm::predlib::tests::StopsWith;

TEST(ParLoop, BoundsTurnToAPositiveStep) {
  ParLoop loop(1);
  testing::internal::CaptureStdout();
  loop.SaveLoopLimits({10}, {2}, {-3});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save 4 10 3\n");
  // Going down from 10 by 3 visits 10, 7, 4 and never reaches 2, so the ascending form must start
  // at 4. Starting at 2 would give the different values 2, 5, 8. Invers keeps the lost direction.
  EXPECT_EQ(loop.Lower[0], 4);
  EXPECT_EQ(loop.Upper[0], 10);
  EXPECT_EQ(loop.Step[0], 3);
  EXPECT_EQ(loop.Invers[0], 1);
  EXPECT_EQ(loop.GetIterCount(), 3);
}

TEST(ParLoop, IterationCounts) {
  struct Case {
    std::vector<int> init, last, step;
    int count;
  };
  // In the second case the inner dimension runs 0, 3, 6, 9. Rank 0 gives 1, the value of an empty
  // product.
  const Case cases[] = {
      {{}, {}, {}, 1},                 // rank 0
      {{1, 0}, {100, 9}, {1, 3}, 400},  // 100 x 4
      {{5}, {1}, {1}, 0},              // crossing bounds run nothing
      {{2}, {10}, {-3}, 0},            // also downwards
      {{1, 1}, {10, 0}, {1, 1}, 0},    // one empty dimension empties the loop
  };
  for (const Case& c : cases) {
    ParLoop loop(static_cast<int>(c.init.size()));
    testing::internal::CaptureStdout();
    loop.SaveLoopLimits(c.init, c.last, c.step);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loop.GetIterCount(), c.count);
  }
}

// A template of extent 100 over the processors of a line.
struct Line {
  // Declare the Machine before the Line: the view is handed a raw pointer to its VM, and reverse
  // destruction then ends the view first.
  Line(Machine& m, int extent = 100) : view({extent}) {
    // The axis list has one entry per machine dimension, naming a template dimension counted from
    // 1.
    view.DissAM(m.vm.get(), {1}, {});
  }
  AMView view;
};

std::vector<std::pair<int, int>> Blocks(const ParLoop& loop, int P) {
  std::vector<std::pair<int, int>> out;
  for (int p = 0; p < P; ++p) {
    LoopBlock b(loop, p);
    // LSDim[0] is read only for a block with iterations; the pair 0, -1 stands for an empty one.
    if (b.IsEmpty()) out.emplace_back(0, -1);
    else out.emplace_back(b.LSDim[0].Lower, b.LSDim[0].Upper);
  }
  return out;
}

TEST(ParLoop, BlocksFollowTheTemplate) {
  Machine m({4});
  Line line(m);
  ParLoop loop(1);
  testing::internal::CaptureStdout();
  // The lists after the target are axis, coefficient and constant, with one entry per target
  // dimension, then first, last and step, with one entry per loop dimension.
  loop.MapPL(&line.view, {1}, {1}, {0}, {0}, {99}, {1});
  testing::internal::GetCapturedStdout();
  const std::vector<std::pair<int, int>> expected = {{0, 24}, {25, 49}, {50, 74}, {75, 99}};
  EXPECT_EQ(Blocks(loop, 4), expected);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(LoopBlock(loop, p).GetBlockSize(), 25);
}

TEST(ParLoop, BlocksCarryTheLoopsOwnValues) {
  Machine m({4});
  Line line(m);
  ParLoop loop(1);
  testing::internal::CaptureStdout();
  // Values 11..110 at template positions 0..99.
  loop.MapPL(&line.view, {1}, {1}, {-11}, {11}, {110}, {1});
  testing::internal::GetCapturedStdout();
  // The position is the value minus 11, so processor 1, which owns positions 25..49, runs 25 + 11
  // = 36 to 49 + 11 = 60.
  const std::vector<std::pair<int, int>> expected = {{11, 35}, {36, 60}, {61, 85}, {86, 110}};
  EXPECT_EQ(Blocks(loop, 4), expected);
}

TEST(ParLoop, StepsAboveOneKeepEveryIteration) {
  struct Case {
    int first, last, step;
  };
  const Case cases[] = {{1, 99, 3}, {0, 99, 3}, {2, 98, 7}, {99, 0, -4}, {5, 95, 10}};
  // A block has to start on the loop's own step grid. For 0..99 by 3, processor 1 owns positions
  // 25..49 and must begin at 27; beginning at 25 would miss 27, 30 and so on.
  for (const Case& c : cases) {
    Machine m({4});
    Line line(m);
    ParLoop loop(1);
    testing::internal::CaptureStdout();
    loop.MapPL(&line.view, {1}, {1}, {0}, {c.first}, {c.last}, {c.step});
    testing::internal::GetCapturedStdout();
    std::vector<int> seen(100, 0);
    int total = 0;
    for (int p = 0; p < 4; ++p) {
      LoopBlock b(loop, p);
      total += b.GetBlockSize();
      if (b.IsEmpty()) continue;
      for (int v = b.LSDim[0].Lower; v <= b.LSDim[0].Upper; v += b.LSDim[0].Step) ++seen[v];
    }
    EXPECT_EQ(total, loop.GetIterCount()) << c.first << " " << c.step;
    // Walks the stored ascending limits, so 99 down to 0 by -4 is checked as 3..99 by 4. The total
    // alone would not notice one value lost and another run twice.
    for (int v = loop.Lower[0]; v <= loop.Upper[0]; v += loop.Step[0])
      EXPECT_EQ(seen[v], 1) << "value " << v << " of step " << c.step;
  }
}

TEST(ParLoop, SinglePositionAndReplication) {
  Machine m({4});
  AMView view({100, 8});
  view.DissAM(m.vm.get(), {1}, {});
  ParLoop at(1);
  testing::internal::CaptureStdout();
  // Loop dimension 1 on template dimension 2; template dimension 1 at 60.
  at.MapPL(&view, {0, 1}, {0, 1}, {60, 0}, {0}, {7}, {1});
  // The loop dimension's rule comes first, then one rule per template dimension; the middle one
  // fixes template dimension 1 at 60 with A = 0 and B = 60.
  EXPECT_EQ(Rules(at.GetAlignRules()),
            (std::vector<Rule6>{{0, 1, 2, 1, 0, 0}, {3, 0, 1, 0, 60, 0}, {5, 1, 2, 1, 0, 0}}));
  // Position 60 lies in 50..74, the third block of 25.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(LoopBlock(at, p).IsEmpty(), p != 2) << p;

  // An axis beyond the loop's rank is taken as replication.
  ParLoop beyond(1);
  beyond.MapPL(&view, {3, 1}, {1, 1}, {0, 0}, {0}, {7}, {1});
  EXPECT_EQ(beyond.GetAlignRules()[1].kind, kAlignReplicated);
  // Template dimension 1 is the only distributed one, so once it is replicated each processor runs
  // all 8 iterations.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(LoopBlock(beyond, p).GetBlockSize(), 8);
  testing::internal::GetCapturedStdout();
}

TEST(ParLoop, MappedThroughAnArray) {
  Machine m({2, 4});
  AMView view({100, 16});
  // The 0 leaves the machine's first dimension without a template dimension, so both rows of four
  // processors hold the same parts.
  view.DissAM(m.vm.get(), {0, 1}, {});
  DArray a({100, 16}, {0, 0}, {0, 0}, 8);
  a.AlnDA(&view, {1, 2}, {1, 1}, {0, 0});
  ParLoop loop(1);
  testing::internal::CaptureStdout();
  // Loop values 1..100 on A(i - 1, *): dimension 2 of A replicated.
  loop.MapPL(&a, {1, -1}, {1, 0}, {-1, 0}, {1}, {100}, {1});
  testing::internal::GetCapturedStdout();
  int total = 0;
  for (int p = 0; p < 8; ++p) {
    LoopBlock b(loop, p);
    // Machine rows repeat the same blocks.
    EXPECT_TRUE(b == LoopBlock(loop, (p + 4) % 8)) << p;
    total += b.GetBlockSize();
  }
  EXPECT_EQ(total, 2 * 100);
  EXPECT_EQ(LoopBlock(loop, 0).LSDim[0].Lower, 1);
  EXPECT_EQ(LoopBlock(loop, 3).LSDim[0].Upper, 100);
}

TEST(ParLoop, BlocksOfDifferentRanksDiffer) {
  LoopBlock a, b;
  a.LSDim.emplace_back(0, 3, 1);
  EXPECT_FALSE(a == b);
  b.LSDim.emplace_back(0, 3, 1);
  EXPECT_TRUE(a == b);
  // A block without dimensions has no iterations, unlike a loop of rank 0, which counts 1.
  EXPECT_EQ(LoopBlock().GetBlockSize(), 0);
}

TEST(ParLoop, SizesOfALargeArrayAndLoopDoNotWrap) {
  ParLoop loop(2);
  testing::internal::CaptureStdout();
  loop.SaveLoopLimits({1, 1}, {99998, 99998}, {1, 1});
  testing::internal::GetCapturedStdout();
  // The product is 9999600004, past 32 bits; the LL keeps the expected value from overflowing as
  // well.
  EXPECT_EQ(loop.GetIterCount(), 99998LL * 99998);
  const Block whole({IndexRange(0, 99999, 1), IndexRange(0, 99999, 1)});
  EXPECT_EQ(whole.GetBlockSize(), 10000000000LL);
  // Leaves out dimension 3, counted from 1, so its extent of 2 does not double the result.
  EXPECT_EQ(Block({IndexRange(0, 99999, 1), IndexRange(0, 99999, 1), IndexRange(0, 1, 1)})
                .GetSizeWithout(3),
            10000000000LL);
  const DArray a({100000, 100000}, {0, 0}, {0, 0}, 4);
  EXPECT_EQ(a.GetSectionSize({0, 0}, {99999, 99999}, {1, 1}), 10000000000LL);
}

TEST(ParLoop, CommonIterationsOfTwoBlocks) {
  LoopBlock a, b;
  a.LSDim = {LoopRange(0, 30, 3), LoopRange(0, 9, 1)};
  b.LSDim = {LoopRange(10, 40, 2), LoopRange(5, 20, 1)};
  // 12, 18, 24, 30 and 5..9.
  EXPECT_EQ(CommonIterations(a, b), 4 * 5);
  // 0..9 and 10..20 share nothing, and one dimension without common values makes the whole product
  // 0.
  b.LSDim[1] = LoopRange(10, 20, 1);
  EXPECT_EQ(CommonIterations(a, b), 0);
  // The first dimensions still share four values, but blocks of different rank have no common
  // iterations.
  b.LSDim.pop_back();
  EXPECT_EQ(CommonIterations(a, b), 0);
}

TEST(ParLoopStop, WrongMaps) {
  EXPECT_TRUE(StopsWith(
      [&] {
        // DissAM was not called on this view, so there is no distribution to map onto.
        AMView undistributed({10});
        ParLoop(1).MapPL(&undistributed, {1}, {1}, {0}, {0}, {9}, {1});
      },
      3, "Wrong call MapPL"));
  EXPECT_TRUE(StopsWith(
      [&] {
        // The same for an array: without AlnDA it has no template behind it.
        DArray unaligned({10}, {0}, {0}, 8);
        ParLoop(1).MapPL(&unaligned, {1}, {1}, {0}, {0}, {9}, {1});
      },
      3, "Wrong call MapPL"));
  EXPECT_TRUE(StopsWith(
      [&] {
        Machine m({4});
        Line line(m);
        // The target is properly distributed here; the step of 0 is what gets refused.
        ParLoop(1).MapPL(&line.view, {1}, {1}, {0}, {0}, {9}, {0});
      },
      3, "Wrong call MapPL"));
}

}  // namespace
