/*
 * Checks how processor grids are listed and rated: a processor count is factored into grids of a
 * given rank, and a grid is scored by how evenly it divides the array extents. BlockBalance rates
 * a single dimension, and the scores follow those ratios scaled to 10000.
 */
#include "predlib/grid_candidates.h"

#include <gtest/gtest.h>

using namespace txm::predlib;

namespace {

using Grids = std::vector<std::vector<int>>;

TEST(GridCandidates, OrderedFactorisationsInLexicographicOrder) {
  struct Case {
    int count, rank;
    Grids expected;
  };
  const Case cases[] = {
      {8, 1, {{8}}},
      {8, 2, {{1, 8}, {2, 4}, {4, 2}, {8, 1}}},
      {8, 3, {{1, 1, 8}, {1, 2, 4}, {1, 4, 2}, {1, 8, 1}, {2, 1, 4}, {2, 2, 2}, {2, 4, 1},
              {4, 1, 2}, {4, 2, 1}, {8, 1, 1}}},
      {7, 2, {{1, 7}, {7, 1}}},
  };
  for (const Case& c : cases) {
    // The old entry has to vanish, since the result replaces the list's contents.
    Grids list = {{99}};
    EXPECT_TRUE(MakeGridCandidates(c.count, c.rank, list));
    EXPECT_EQ(list, c.expected) << c.count << " on rank " << c.rank;
  }
  Grids four;
  MakeGridCandidates(8, 4, four);
  // Eight is three factors of 2 spread over four places, which can be done in 20 ways.
  ASSERT_EQ(four.size(), 20u);
  EXPECT_EQ(four.front(), (std::vector<int>{1, 1, 1, 8}));
  EXPECT_EQ(four.back(), (std::vector<int>{8, 1, 1, 1}));
}

TEST(GridCandidates, DivisorsAndPrimeFactors) {
  std::vector<int> v;
  Divisors(v, 12);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 6, 12}));
  // The same vector is reused without clearing. The factor list starts with 1 even though that is
  // no prime.
  PrimeFactors(v, 8);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 2, 2}));
  PrimeFactors(v, 14);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 7}));
}

// The ratio of the smallest block to the largest, with blocks rounded up: 100 on 8 gives seven
// blocks of 13 and one of 9, so 9/13. For 8 on 9 elements, blocks of 2 run out after five
// processors and the smallest is 0.
TEST(GridCandidates, BlockBalance) {
  struct Case {
    int parts, elements;
    double expected;
  };
  const Case cases[] = {
      {2, 10, 1.0}, {3, 10, 0.5}, {4, 10, 1.0 / 3}, {8, 9, 0.0}, {3, 9, 1.0},
      {1, 1, 1.0}, {1, 77, 1.0}, {8, 100, 9.0 / 13}, {8, 10, 0.0},
      // No elements, or no processors: nobody holds a block, and nothing divides by zero.
      {8, 0, 0.0}, {3, -1, 0.0}, {0, 5, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlockBalance(c.parts, c.elements), c.expected) << c.parts << " " << c.elements;
}

// The score is cut to an integer: 9/13 gives 6923. For {2, 4} on {9, 8} the first dimension splits
// 5 and 4, the second evenly, hence 8000.
TEST(GridCandidates, GridScore) {
  struct Case {
    std::vector<int> grid, extents;
    int expected;
  };
  const Case cases[] = {
      {{8}, {100}, 6923},
      {{1, 8}, {100, 100}, 6923},
      {{2, 4}, {100, 100}, 10000},
      {{4, 2}, {100, 100}, 10000},
      {{8, 1}, {100, 100}, 6923},
      {{2, 4}, {10, 3}, 0},
      {{2, 4}, {10, 8}, 10000},
      {{2, 4}, {9, 8}, 8000},
      {{8}, {10}, 0},
      {{8}, {0}, 0},
      {{}, {}, 100010000},
  };
  for (const Case& c : cases) EXPECT_EQ(GridScore(c.grid, c.extents), c.expected);
}

}  // namespace
