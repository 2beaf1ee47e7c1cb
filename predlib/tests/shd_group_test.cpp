/*
 * Checks how a shadow group turns the edge widths of aligned arrays into bytes sent between
 * processors, and those into a cost. Each test distributes a view over a machine, aligns arrays to
 * it, and only then passes them to AddBound, which adds to the group's transfer table and its list
 * of shadow dimensions. The stop tests break one of these conditions at a time.
 */
#include "predlib/shd_group.h"

#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "predlib/amview.h"
#include "predlib/darray.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;

namespace {

using txm::predlib::tests::StopsWith;

// Start-up time of a message and time per byte. The expected costs use them, so they have to agree
// with the machine the fixture builds.
constexpr double kTs = 1e-4, kTb = 1e-8;

// Counts the ordered pairs of processors with bytes to send.
int NonZero(CommCost* c) {
  int n = 0;
  for (const auto& row : c->Transfer)
    for (int b : row) n += b != 0;
  return n;
}

// A view of 100 elements in four equal blocks, with the arrays aligned to it. The arrays are given
// the view's address, so the view is declared first and destroyed last.
struct Line {
  explicit Line(Machine& m) : view({100}) {
    view.SetWeights(DistWeights(0, {1, 1, 1, 1}));
    view.DissAM(m.vm.get(), {1}, {});
  }
  DArray& Aligned(std::vector<int> low, std::vector<int> high, int elem = 8) {
    // Each array has its own allocation, so references returned earlier stay valid when the vector
    // grows.
    arrays.push_back(std::make_unique<DArray>(std::vector<int>{100}, low, high, elem));
    arrays.back()->AlnDA(&view, {1}, {1}, {0});
    return *arrays.back();
  }
  AMView view;
  std::vector<std::unique_ptr<DArray>> arrays;
};

TEST(ShdGroup, RenewalOfALineOfBlocks) {
  Machine m({4});
  Line line(m);
  ShdGroup g;
  EXPECT_EQ(g.GetCost(), 0.0);
  g.AddBound(&line.Aligned({1}, {1}), {1}, {1}, 0);
  // Four blocks have three inner borders, each crossed in both directions: 6 messages of one
  // 8-byte element. The cost is their sum divided by the 4 processors.
  EXPECT_EQ(NonZero(g.GetCommCost()), 6);
  EXPECT_DOUBLE_EQ(g.GetCost(), 6 * (kTs + 8 * kTb) / 4);
  ASSERT_EQ(g.GetShadowDims().size(), 1u);
  const ShadowDim& d = g.GetShadowDims()[0];
  EXPECT_EQ(d.ArrDim, 1);
  EXPECT_EQ(d.VMDim, 1);
  EXPECT_EQ(d.Dir, 1);
  EXPECT_EQ(g.GetAMView(), &line.view);
}

TEST(ShdGroup, WidthsOfMinusOneAreTheArraysOwn) {
  Machine m({4});
  Line line(m);
  ShdGroup g;
  // Transfer[p][q] holds the bytes p sends to q. A low edge of 2 is filled by the lower neighbour
  // and a high edge of 3 by the upper one.
  g.AddBound(&line.Aligned({2}, {3}), {-1}, {-1}, 0);
  EXPECT_EQ(g.GetShadowDims()[0].LowShdWidth, 2);
  EXPECT_EQ(g.GetShadowDims()[0].HiShdWidth, 3);
  // The first three elements go down, the last two up.
  EXPECT_EQ(g.GetCommCost()->Transfer[1][0], 3 * 8);
  EXPECT_EQ(g.GetCommCost()->Transfer[1][2], 2 * 8);
}

TEST(ShdGroup, EachArrayAddsOnlyItsOwnTransfers) {
  Machine m({2, 2});
  AMView view({10, 10});
  view.DissAM(m.vm.get(), {1, 2}, {});
  DArray a({10, 10}, {1, 1}, {1, 1}, 8);
  a.AlnDA(&view, {1, 2}, {1, 1}, {0, 0});
  DArray b({10}, {2}, {2}, 4);  // one dimension on the rows
  b.AlnDA(&view, {1, -1}, {1, 0}, {0, 0});

  ShdGroup alone_a, alone_b, both;
  alone_a.AddBound(&a, {-1, -1}, {-1, -1}, 1);
  alone_b.AddBound(&b, {-1}, {-1}, 0);
  // The second call must not count the first array's edges again, so the joint table has to equal
  // the sum of the two separate ones.
  both.AddBound(&a, {-1, -1}, {-1, -1}, 1);
  both.AddBound(&b, {-1}, {-1}, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(both.GetCommCost()->Transfer[i][j],
                alone_a.GetCommCost()->Transfer[i][j] + alone_b.GetCommCost()->Transfer[i][j])
          << i << "," << j;
  // The pipeline model reads all entries, array after array.
  EXPECT_EQ(both.GetShadowDims().size(), 3u);
  // The first array gives entries 0 and 1, one per dimension, so the second array's only entry is
  // at index 2.
  EXPECT_EQ(both.GetShadowDims()[2].LowShdWidth, 2);
}

TEST(ShdGroup, ReplicatedArraysAddNothing) {
  Machine m({4});
  AMView view({100});
  // Axis 0 leaves the view undistributed: each processor holds all 100 elements and has no border,
  // whatever the widths of 9.
  view.DissAM(m.vm.get(), {0}, {});
  DArray a({100}, {9}, {9}, 8);
  a.AlnDA(&view, {1}, {1}, {0});
  ShdGroup g;
  g.AddBound(&a, {-1}, {-1}, 1);
  EXPECT_TRUE(g.GetShadowDims().empty());
  EXPECT_EQ(g.GetCost(), 0.0);
}

TEST(ShdGroupStop, WrongBounds) {
  EXPECT_TRUE(StopsWith(
      [&] {
        Machine m({4});
        Line one(m);
        Line other(m);
        ShdGroup g;
        // The two views are alike in size and distribution; being different objects is enough for
        // the stop.
        g.AddBound(&one.Aligned({1}, {1}), {1}, {1}, 0);
        g.AddBound(&other.Aligned({1}, {1}), {1}, {1}, 0);
      },
      1, "Wrong call AddBound: arrays is align on different AMView"));
  EXPECT_TRUE(StopsWith(
      [&] {
        DArray a({10}, {1}, {1}, 8);
        ShdGroup().AddBound(&a, {1}, {1}, 0);
      },
      1, "Wrong call AddBound: Array is'n align on any AMView"));
  EXPECT_TRUE(StopsWith(
      [&] {
        Machine m({4});
        Line line(m);
        // Of the negative widths, -1 has a meaning, the array's own width; -2 is refused.
        ShdGroup().AddBound(&line.Aligned({1}, {1}), {-2}, {1}, 0);
      },
      1, "Wrong call AddBound"));
  EXPECT_TRUE(StopsWith(
      [&] {
        // Eight elements on four processors leave 2 each, so a neighbour could not fill an edge of
        // 3.
        Machine m({4});
        AMView view({8});
        view.DissAM(m.vm.get(), {1}, {});
        DArray a({8}, {0}, {0}, 8);  // blocks of 2
        a.AlnDA(&view, {1}, {1}, {0});
        ShdGroup().AddBound(&a, {3}, {3}, 0);
      },
      1, "Fatal error: Local array size is less then shadow width."));
}

}  // namespace
