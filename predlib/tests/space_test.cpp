/*
 * Checks the conversion between multi-dimensional indices and linear numbers in row-major order,
 * along with distances, neighbours and the centre computed on the same numbering. Dimensions count
 * from 1 and coordinates from 0, and -1 reports a dimension or neighbour that does not exist.
 */
#include "predlib/space.h"
#include "predlib/tests/stop_check.h"

#include <gtest/gtest.h>

using namespace txm::predlib;

namespace {

using txm::predlib::tests::StopsWith;

TEST(Space, RowMajorNumbering) {
  Space s({2, 4});
  EXPECT_EQ(s.Rank(), 2);
  EXPECT_EQ(s.GetMultiplier(1), 4);
  EXPECT_EQ(s.GetMultiplier(2), 1);
  EXPECT_EQ(s.GetTotalSize(), 8);
  std::vector<int> c;
  // 6 = 1 * 4 + 2, hence the coordinates (1, 2).
  s.MultiIndexOf(6, c);
  EXPECT_EQ(c, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.GetLI({1, 2}), 6);
  // From (0, 0) to (1, 3) is 1 + 3 steps along the grid.
  EXPECT_EQ(s.GridDistance(0, 7), 4);
  // The centre takes half of each extent: (2 / 2, 4 / 2) = (1, 2), which is number 6.
  EXPECT_EQ(s.CentreLI(), 6);
  EXPECT_EQ(s.ProcCoord(6, 2), 2);
  for (int d : {0, 3}) {
    EXPECT_EQ(s.GetDimSize(d), -1);
    EXPECT_EQ(s.GetMultiplier(d), -1);
    EXPECT_EQ(s.ProcCoord(6, d), -1);
  }
}

TEST(Space, NeighbourStaysInsideItsDimension) {
  struct Case {
    std::vector<int> sizes;
    int a, d, shift, expected;
  };
  const Case cases[] = {
      {{8}, 3, 1, -1, 2},  {{8}, 0, 1, -1, -1}, {{8}, 7, 1, 1, -1},
      {{2, 4}, 3, 2, 1, -1},  // would wrap into the next row
      {{2, 4}, 3, 1, 1, 7}, {{2, 4}, 4, 2, -1, -1}, {{2, 4}, 5, 2, -1, 4},
      {{2, 4}, 0, 3, 1, -1},  // no such dimension
  };
  for (const Case& c : cases)
    EXPECT_EQ(Space(c.sizes).NeighbourLI(c.a, c.d, c.shift), c.expected)
        << c.a << " d" << c.d << " by " << c.shift;
}

TEST(Space, EmptySpace) {
  // With no dimensions the product of extents is 1, so the space has a single element, number 0.
  Space s(std::vector<int>{});
  EXPECT_EQ(s.GetTotalSize(), 1);
  EXPECT_EQ(s.CentreLI(), 0);
}

// A 100000 x 100000 array: its extents' products exceed int.
TEST(Space, ProductsOfLargeExtentsDoNotWrap) {
  Space s({100000, 100000});
  EXPECT_EQ(s.GetTotalSize(), 10000000000LL);
  EXPECT_EQ(s.GetMultiplier(1), 100000);
  Space t({2, 50000, 50000});
  EXPECT_EQ(t.GetMultiplier(1), 2500000000LL);
  // 1 * 2500000000 + 49999 * 50000 + 49999, the last element; the sum must be carried in 64 bits.
  EXPECT_EQ(t.GetLI({1, 49999, 49999}), 4999999999LL);
  std::vector<int> c;
  t.MultiIndexOf(4999999999LL, c);
  EXPECT_EQ(c, (std::vector<int>{1, 49999, 49999}));
}

TEST(SpaceStop, WrongCoordinateCount) {
  EXPECT_TRUE(StopsWith([&] { Space({2, 4}).GetLI({1}); }, 1, "Wrong call GetLI"));
}

}  // namespace
