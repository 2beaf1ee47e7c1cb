/*
 * Checks which index range of an array each processor holds once the array is aligned on a
 * distributed view. A VM gives the processor grid, an AMView is split over it by weights, a DArray
 * is aligned on the view, and a Block built from the array and a processor number yields the local
 * ranges. The later tests build blocks straight from index ranges to check sizes, sides and
 * intersection without a machine. Processor numbers and GetLower/GetUpper count from 0, while the
 * dimension numbers in axis lists and side queries count from 1.
 */
#include "predlib/block.h"

#include <gtest/gtest.h>

#include <memory>

#include "predlib/amview.h"
#include "predlib/darray.h"
#include "predlib/vm.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;

namespace {

using txm::predlib::tests::StopsWith;

// An array of the template's extent aligned one to one on a view that is
// split over a line of processors with the given weights.
struct Line {
  // The view is given the address of vm and the array that of view, so a Line has to stay where it
  // was built; a copy would still refer to the members of the old one.
  Line(int extent, int procs, std::vector<double> weights = {})
      : vm({procs}, kEthernet, 4, 1.0, 1e-4, 1e-8, 1.0, std::vector<double>(procs, 1.0)),
        view({extent}), array({extent}, {0}, {0}, 8) {
    // No weights means equal ones, one per processor.
    if (weights.empty()) weights.assign(procs, 1.0);
    view.SetWeights(DistWeights(0, weights));
    view.DissAM(&vm, {1}, {});
    array.AlnDA(&view, {1}, {1}, {0});
  }
  Block Of(int p) const { return Block(&array, p, 1); }

  // Members are destroyed in reverse order, so the array goes before the view it is aligned on,
  // and the view before its machine.
  VM vm;
  AMView view;
  DArray array;
};

// Counting owners per position finds both gaps (0) and overlaps (2 or more) without assuming where
// the cuts fall.
TEST(Block, EveryPositionOwnedExactlyOnce) {
  struct Case {
    int extent, procs;
  };
  const Case cases[] = {{10, 3}, {100, 8}, {13, 6}, {4, 8}, {7, 7}, {1, 4}, {99, 8}, {1000, 7}};
  for (const Case& c : cases) {
    Line line(c.extent, c.procs);
    std::vector<int> owners(c.extent, 0);
    for (int p = 0; p < c.procs; ++p) {
      Block b = line.Of(p);
      // With more processors than positions, as in 4 on 8, some processors hold nothing and have
      // no range to walk.
      if (b.IsEmpty()) continue;
      for (int i = b.GetLower(0); i <= b.GetUpper(0); ++i) ++owners[i];
    }
    for (int i = 0; i < c.extent; ++i)
      EXPECT_EQ(owners[i], 1) << "position " << i << " of " << c.extent << " on " << c.procs;
  }
}

// Processor p of n starts at p * extent / n rounded down and ends just before the next start. For
// 13 on 6 the cuts fall at 2, 4, 6, 8 and 10, so the last processor gets three positions. For 4 on
// 8 the starts are 0, 0, 1, 1, 2, 2, 3, 3, which leaves the even processors empty.
TEST(Block, BlocksOfAnEqualSplit) {
  struct Case {
    int extent, procs;
    std::vector<std::pair<int, int>> blocks;  // (lo, hi); hi < lo for none
  };
  const Case cases[] = {
      {10, 3, {{0, 2}, {3, 5}, {6, 9}}},
      {100, 8, {{0, 11}, {12, 24}, {25, 36}, {37, 49}, {50, 61}, {62, 74}, {75, 86}, {87, 99}}},
      {13, 6, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 12}}},
      {4, 8, {{0, -1}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    Line line(c.extent, c.procs);
    for (int p = 0; p < c.procs; ++p) {
      Block b = line.Of(p);
      auto [lo, hi] = c.blocks[p];
      if (hi < lo) {
        EXPECT_TRUE(b.IsEmpty()) << c.extent << " on " << c.procs << ", processor " << p;
        continue;
      }
      // Asserted, not just expected, because the bounds below read dimension 0.
      ASSERT_EQ(b.GetRank(), 1) << c.extent << " on " << c.procs << ", processor " << p;
      EXPECT_EQ(b.GetLower(0), lo) << c.extent << " on " << c.procs << ", processor " << p;
      EXPECT_EQ(b.GetUpper(0), hi) << c.extent << " on " << c.procs << ", processor " << p;
    }
  }
}

// One quarter of the total weight goes to processor 0: 8 * 1 / 4 = 2 positions, then 6 for
// processor 1.
TEST(Block, WeightsSizeTheBlocks) {
  Line line(8, 2, {1.0, 3.0});
  EXPECT_EQ(line.Of(0).GetUpper(0), 1);
  EXPECT_EQ(line.Of(1).GetLower(0), 2);
  EXPECT_EQ(line.Of(1).GetUpper(0), 7);
}

TEST(Block, AlignmentWithACoefficient) {
  VM vm({2}, kEthernet, 4, 1.0, 1e-4, 1e-8, 1.0, {1.0, 1.0});
  AMView view({20});
  view.SetWeights(DistWeights(0, {1.0, 1.0}));
  view.DissAM(&vm, {1}, {});
  // Index i sits at template position 2i + B and the view is cut between 9 and 10. Index 4 lands
  // on 8 or 9 and index 5 on 10 or 11, so both constants give the same halves.
  for (int B : {0, 1}) {
    DArray a({10}, {0}, {0}, 4);
    a.AlnDA(&view, {1}, {2}, {B});
    Block b0(&a, 0, 1), b1(&a, 1, 1);
    EXPECT_EQ(b0.GetLower(0), 0) << "B=" << B;
    EXPECT_EQ(b0.GetUpper(0), 4) << "B=" << B;
    EXPECT_EQ(b1.GetLower(0), 5) << "B=" << B;
    EXPECT_EQ(b1.GetUpper(0), 9) << "B=" << B;
  }
}

TEST(Block, ReplicatedAndSinglePositionArrays) {
  VM vm({2, 2}, kEthernet, 4, 1.0, 1e-4, 1e-8, 1.0, std::vector<double>(4, 1.0));
  AMView view({10, 10});
  view.SetWeights(DistWeights(0, std::vector<double>(4, 1.0)));
  view.DissAM(&vm, {1, 2}, {});
  DArray row({10}, {0}, {0}, 4);
  row.AlnDA(&view, {-1, 1}, {0, 1}, {0, 0});  // replicated along template 1
  DArray point({3}, {0}, {0}, 4);
  point.AlnDA(&view, {0, -1}, {0, 0}, {7, 0});  // at position 7 of template 1
  for (int p = 0; p < 4; ++p) {
    Block r(&row, p, 1);
    ASSERT_EQ(r.GetRank(), 1);
    EXPECT_EQ(r.GetBlockSize(), 5) << p;
    Block q(&point, p, 1);
    EXPECT_EQ(q.IsEmpty(), p < 2) << p;  // processors 0 and 1 hold template rows 0..4
    if (!q.IsEmpty()) {
      EXPECT_EQ(q.GetBlockSize(), 3);
    }
  }
}

// An array that was never aligned is held whole by whichever processor is asked: 6 * 4 = 24.
// Leaving out the third argument ignores the weights and uses blocks of 10 / 3 rounded up, 4, 4
// and 2, where the weighted split would give processor 2 the range 6..9.
TEST(Block, UndistributedAndUnweighted) {
  DArray loose({6, 4}, {0, 0}, {0, 0}, 4);
  Block whole(&loose, 3, 1);
  EXPECT_EQ(whole.GetBlockSize(), 24);
  Line line(10, 3);
  Block b(&line.array, 2);
  EXPECT_EQ(b.GetLower(0), 8);
  EXPECT_EQ(b.GetUpper(0), 9);
}

TEST(Block, SizesSidesAndWidths) {
  Block b({IndexRange(2, 5, 1), IndexRange(0, 9, 1), IndexRange(1, 3, 1)});
  EXPECT_EQ(b.GetBlockSize(), 4 * 10 * 3);
  EXPECT_EQ(b.GetSizeWithout(2), 12);
  EXPECT_EQ(b.GetSizeWithout2(1, 3), 10);
  // IsLeft holds when the block starts after the given index, IsRight when it ends before it; a
  // dimension beyond the rank gives false.
  EXPECT_TRUE(b.IsLeft(1, 0));
  EXPECT_FALSE(b.IsLeft(2, 0));
  EXPECT_TRUE(b.IsRight(3, 9));
  EXPECT_FALSE(b.IsRight(2, 9));
  EXPECT_FALSE(b.IsLeft(4, 0));
  // Both widths of a dimension must fit into its size; the sizes here are 4, 10 and 3, so a width
  // of 4 fails in the third.
  EXPECT_TRUE(b.IsBoundIn({1, 2, 3}, {4, 2, 1}));
  EXPECT_FALSE(b.IsBoundIn({1, 2, 4}, {0, 0, 0}));
  Block empty;
  EXPECT_EQ(empty.GetBlockSize(), 0);
  EXPECT_EQ(empty.GetSizeWithout(1), 0);
  EXPECT_FALSE(empty.IsLeft(1, -1));
}

TEST(Block, Intersection) {
  Block a({IndexRange(0, 9, 1), IndexRange(0, 4, 1)});
  Block b({IndexRange(5, 20, 1), IndexRange(2, 8, 1)});
  Block c = a ^ b;
  ASSERT_EQ(c.GetRank(), 2);
  EXPECT_EQ(c.GetLower(0), 5);
  EXPECT_EQ(c.GetUpper(1), 4);
  // The first dimensions overlap fully, but one disjoint dimension empties the whole result.
  EXPECT_TRUE((a ^ Block({IndexRange(0, 9, 1), IndexRange(5, 8, 1)})).IsEmpty());
  EXPECT_TRUE((a ^ Block()).IsEmpty());
}

TEST(BlockStop, Stops) {
  Block a({IndexRange(0, 9, 1)});
  Block b({IndexRange(0, 9, 1), IndexRange(0, 9, 1)});
  EXPECT_TRUE(StopsWith([&] { a ^ b; }, 1, "Wrong call operator^"));
  Line line(10, 4);
  // Multiples are read when a block is built, so setting them after the alignment still takes
  // effect. The extent 10 is no multiple of 3.
  line.view.SetMultiples({3});
  EXPECT_TRUE(StopsWith([&] { line.Of(0); }, 1, "is not dividible by 3"));
}

// An equal split would give 3 positions each; rounded up to the multiple 4, three processors use
// up all 12 and the last gets none.
TEST(Block, MultiplesRoundTheBlockSize) {
  Line line(12, 4);
  line.view.SetMultiples({4});
  EXPECT_EQ(line.Of(0).GetUpper(0), 3);
  EXPECT_EQ(line.Of(2).GetLower(0), 8);
  EXPECT_EQ(line.Of(2).GetUpper(0), 11);
  EXPECT_TRUE(line.Of(3).IsEmpty());
}

}  // namespace
