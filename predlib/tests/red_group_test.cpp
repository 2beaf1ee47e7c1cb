#include "predlib/red_group.h"

#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "predlib/amview.h"
#include "predlib/darray.h"
#include "predlib/red_var.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;

namespace {

constexpr double kTs = 1e-4, kTb = 1e-8;

// A 2-D array on a 2 x 4 machine with the given template dimensions per
// machine dimension.
struct Grid {
  Grid(Machine& m, std::vector<int> axis) : view({16, 16}), array({16, 16}, {0, 0}, {0, 0}, 8) {
    view.DissAM(m.vm.get(), axis, {});
    array.AlnDA(&view, {1, 2}, {1, 1}, {0, 0});
  }
  AMView view;
  DArray array;
};

TEST(RedGroup, SizeIsTheSumOfItsVariables) {
  Machine m({2, 4});
  RedVar a(4, 10, 0), b(8, 1, 4), c(8, 3, 0);
  EXPECT_EQ(c.GetSize(), 24);
  RedGroup g(m.vm.get());
  g.AddRV(&a);
  g.AddRV(&b);
  EXPECT_EQ(g.GetSize(), 52);
  g.DelRV(&a);
  EXPECT_EQ(g.GetSize(), 12);
  EXPECT_EQ(g.GetVars().size(), 1u);
}

TEST(RedGroup, TimeOnAnArrayByNetwork) {
  struct Case {
    int net;
    std::vector<int> dims;  // array dimensions of the loop's dimensions
    double messages;        // time in units of M
  };
  const Case cases[] = {
      {kEthernet, {2}, 10},       // Q = 4, P = 8
      {kEthernet, {1, 2}, 14},    // Q = 8
      {kEthernet, {2, 2}, 22},    // one machine dimension named twice counts twice
      {kMyrinet, {2}, 10},        // the Ethernet formula
      {kTransputer, {1, 2}, 6},   // GridDistance(0, centre 6) = 3, H = 1 + 2
      {kTransputer, {2}, 5},      // 3 + 2
      {kEthernet, {0}, 0},        // no taking part dimension
      {7, {2}, 0},
  };
  for (const Case& c : cases) {
    Machine m({2, 4}, c.net);
    Grid g(m, {1, 2});
    RedVar v(8, 1, 0);
    RedGroup group(m.vm.get());
    group.AddRV(&v);
    const double M = 8 * kTb + kTs;
    EXPECT_DOUBLE_EQ(group.ReduceTimeOnArray(g.array, static_cast<int>(c.dims.size()), c.dims),
                     c.messages * M)
        << c.net << " " << c.dims.size();
  }
}

TEST(RedGroup, ReplicatedArraysAndShortAxisListsCostNothingExtra) {
  Machine m({2, 4});
  AMView view({16});
  view.DissAM(m.vm.get(), {0, 0}, {});
  DArray replicated({16}, {0}, {0}, 8);
  replicated.AlnDA(&view, {1}, {1}, {0});
  ASSERT_TRUE(replicated.IsReplicated());
  RedVar v(8, 1, 0);
  RedGroup group(m.vm.get());
  group.AddRV(&v);
  EXPECT_EQ(group.ReduceTimeOnArray(replicated, 1, {1}), 0.0);

  // A rank larger than the list reads only the list.
  Grid g(m, {1, 2});
  EXPECT_DOUBLE_EQ(group.ReduceTimeOnArray(g.array, 4, {2}), 10 * (8 * kTb + kTs));
}

TEST(RedGroup, TimeOnALoopTakesMachineDimensions) {
  for (int net : {kEthernet, kTransputer, kMyrinet}) {
    Machine m({2, 4}, net);
    Grid g(m, {1, 2});
    RedVar v(4, 2, 0);
    RedGroup group(m.vm.get());
    group.AddRV(&v);
    const double M = 8 * kTb + kTs;
    const double expected = net == kEthernet ? 10 * M : net == kTransputer ? 5 * M : 0.0;
    EXPECT_DOUBLE_EQ(group.ReduceTimeOnLoop(g.view, 1, {2}), expected) << net;
    // Entries naming no machine dimension take no part.
    EXPECT_EQ(group.ReduceTimeOnLoop(g.view, 2, {0, 9}), 0.0);
  }
}

}  // namespace
