/*
 * Checks a stepped index range: its empty form, its count and side queries, and Transform, which
 * turns a range of template positions into the array indices that lie on them. Each empty range is
 * brought to the same form, 0..-1, and the queries treat it separately.
 */
#include "predlib/index_range.h"

#include <gtest/gtest.h>

using namespace txm::predlib;

namespace {

TEST(IndexRange, EmptyRanges) {
  IndexRange r(5, 3, 1);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Lower, 0);
  EXPECT_EQ(r.Upper, -1);
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_TRUE(IndexRange().IsEmpty());
  // Comparing the stored bounds alone would say yes to both, as 0 > -5 and -1 < 5, so emptiness
  // has to be tested first.
  EXPECT_FALSE(r.IsLeft(-5));
  EXPECT_FALSE(r.IsRight(5));
}

TEST(IndexRange, CountsAndSides) {
  IndexRange r(2, 11, 3);
  // The indices are 2, 5, 8 and 11.
  EXPECT_EQ(r.GetCount(), 4);
  EXPECT_TRUE(r.CoversWidths(4, 1));
  EXPECT_FALSE(r.CoversWidths(1, 5));
  EXPECT_TRUE(r.IsLeft(1));
  EXPECT_FALSE(r.IsLeft(2));
  EXPECT_TRUE(r.IsRight(12));
  EXPECT_FALSE(r.IsRight(11));
}

// Template positions lower..upper mapped back through position = A x i + B
// onto indices 0..bound-1.
TEST(IndexRange, TransformKeepsEveryIndexWhosePositionIsInside) {
  struct Case {
    int lower, upper, A, B, bound;
    bool empty;
    int lo, hi;
  };
  // With A = -2 and B = 10, positions 3..8 hold index 1 at 8, 2 at 6 and 3 at 4; a negative A
  // swaps which end gives the lower index.
  const Case cases[] = {
      {4, 7, 2, 1, 10, false, 2, 3},
      {4, 7, 1, 0, 5, false, 4, 4},
      {20, 30, 1, 0, 5, true, 0, -1},
      {0, 9, 2, 0, 10, false, 0, 4},
      {10, 19, 2, 0, 10, false, 5, 9},
      // Index 0 sits at position 1, inside 0..9.
      {0, 9, 2, 1, 10, false, 0, 4},
      {10, 19, 2, 1, 10, false, 5, 9},
      // Position 1 only: no index lies there with A = 2, B = 0.
      {1, 1, 2, 0, 10, true, 0, -1},
      {0, 0, 2, 1, 10, true, 0, -1},
      {-4, -1, 1, 0, 10, true, 0, -1},
      {0, 4, -1, 9, 10, false, 5, 9},
      {3, 8, -2, 10, 10, false, 1, 3},
      {0, 5, 3, -4, 10, false, 2, 3},
  };
  for (const Case& c : cases) {
    IndexRange r(c.lower, c.upper, 1);
    r.Transform(c.A, c.B, c.bound);
    EXPECT_EQ(r.IsEmpty(), c.empty) << c.lower << ".." << c.upper << " A=" << c.A << " B=" << c.B;
    if (c.empty) continue;
    EXPECT_EQ(r.Lower, c.lo) << c.lower << ".." << c.upper << " A=" << c.A << " B=" << c.B;
    EXPECT_EQ(r.Upper, c.hi) << c.lower << ".." << c.upper << " A=" << c.A << " B=" << c.B;
    // Recomputes each index's position directly, which checks the table's bounds as well as the
    // code.
    for (int i = 0; i < c.bound; ++i) {
      int position = c.A * i + c.B;
      bool inside = position >= c.lower && position <= c.upper;
      EXPECT_EQ(inside, i >= r.Lower && i <= r.Upper) << "index " << i;
    }
  }
}

}  // namespace
