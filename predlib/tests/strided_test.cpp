/*
 * Checks the arithmetic on index ranges with a step: an extended gcd, the congruence that finds
 * where two grids meet, the range intersection, and the mapping of template positions back to
 * array indices. Expected values are worked out by hand, with cases where grids never meet or a
 * position falls between elements.
 */
#include "predlib/strided.h"

#include <gtest/gtest.h>

#include "predlib/index_range.h"
#include "predlib/map_range.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;

namespace {

using txm::predlib::tests::StopsWith;

TEST(Strided, ExtendedGcd) {
  struct Case {
    int a, b, x, y, g;
  };
  // The identity has a minus sign: 4 * 5 - 6 * 3 = 2. Other pairs satisfy it too, such as x = 2, y
  // = 1, so the table fixes which one is returned.
  const Case cases[] = {{4, 6, 5, 3, 2}, {4, 3, 1, 1, 1}, {3, 2, 1, 1, 1},
                        {7, 0, 1, 0, 7}, {12, 18, 17, 11, 6}, {5, 5, 5, 4, 5}};
  for (const Case& c : cases) {
    GcdResult r = ExtendedGcd(c.a, c.b);
    EXPECT_EQ(r.x, c.x) << c.a << "," << c.b;
    EXPECT_EQ(r.y, c.y) << c.a << "," << c.b;
    EXPECT_EQ(r.g, c.g) << c.a << "," << c.b;
    EXPECT_EQ(c.a * r.x - c.b * r.y, r.g);
    // With b = 0 the range 1..b is empty, so the bounds on x are checked only for positive b.
    if (c.b > 0) {
      EXPECT_GT(r.x, 0);
      EXPECT_LE(r.x, c.b);
    }
  }
}

TEST(Strided, GridHelpers) {
  EXPECT_EQ(LastOnGrid(2, 20, 3), 20);
  EXPECT_EQ(LastOnGrid(0, 19, 4), 16);
  // An upper bound below the start is returned unchanged.
  EXPECT_EQ(LastOnGrid(5, 3, 4), 3);
  EXPECT_EQ(FirstOnGridFrom(0, 5, 4), 8);
  // The result is never below the grid's start, here 6.
  EXPECT_EQ(FirstOnGridFrom(6, 5, 4), 6);
  // Looks for a multiple of 4 that is 2 more than a multiple of 3: 8 is the first, and they recur
  // every 12. The last check fails because no multiple of 4 is odd.
  Congruence c = SolveCongruence(2, 4, 3);
  EXPECT_TRUE(c.found);
  EXPECT_EQ(c.offset, 8);
  EXPECT_EQ(c.step, 12);
  EXPECT_FALSE(SolveCongruence(1, 4, 2).found);
}

TEST(Strided, IntersectionOfRanges) {
  struct Case {
    IndexRange a, b;
    int lo, hi, step;
  };
  const Case cases[] = {
      {{0, 9, 1}, {5, 20, 1}, 5, 9, 1},
      {{0, 20, 4}, {2, 20, 3}, 8, 20, 12},
      {{1, 30, 3}, {2, 30, 2}, 4, 28, 6},
      // The first common element, not a later one.
      {{0, 20, 4}, {2, 20, 6}, 8, 20, 12},
      {{0, 20, 1}, {3, 17, 5}, 3, 13, 5},
      {{3, 17, 5}, {0, 20, 1}, 3, 13, 5},
      {{0, 10, 2}, {3, 9, 1}, 4, 8, 2},
  };
  for (const Case& c : cases) {
    // The upper end is pulled back to the last common element: 1:30:3 and 2:30:2 share 4, 10, 16,
    // 22 and 28, so it becomes 28, not 30.
    IndexRange r = c.a ^ c.b;
    EXPECT_EQ(r.Lower, c.lo) << c.a.Lower << ":" << c.a.Upper << ":" << c.a.Step;
    EXPECT_EQ(r.Upper, c.hi) << c.a.Lower << ":" << c.a.Upper << ":" << c.a.Step;
    EXPECT_EQ(r.Step, c.step) << c.a.Lower << ":" << c.a.Upper << ":" << c.a.Step;
  }
  const IndexRange empty_pairs[][2] = {
      {{0, 4, 1}, {6, 9, 1}},
      {{0, 20, 4}, {1, 20, 2}},
      {{0, 4, 2}, {5, 9, 2}},
  };
  for (const auto& p : empty_pairs) EXPECT_TRUE((p[0] ^ p[1]).IsEmpty());
}

TEST(StridedStop, PositionsOffTheAlignment) {
  // Position 2x + 1 belongs to element x, so 3..11 maps to 1..5. Positions 4 and 10 belong to no
  // element, and either end alone causes the stop.
  EXPECT_EQ(MapRange(IndexRange(3, 11, 1), 1, 2).Lower, 1);
  EXPECT_EQ(MapRange(IndexRange(3, 11, 1), 1, 2).Upper, 5);
  EXPECT_TRUE(StopsWith([&] { MapNormal(4, 11, 1, 2); }, 1, "map normal has serious problems"));
  EXPECT_TRUE(StopsWith([&] { MapNormal(3, 10, 1, 2); }, 1, "map normal has serious problems"));
}

}  // namespace
