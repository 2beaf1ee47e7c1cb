/*
 * Checks how a view is distributed over a processor grid: the rules it builds, the idle processors
 * it counts, the limits it raises, its list of arrays, and the calls it refuses. The tests build a
 * small machine with Grid, call DissAM and compare the view's state with literal values.
 */
#include "predlib/amview.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "predlib/darray.h"
#include "predlib/state.h"
#include "predlib/vm.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::Rule3;
using txm::predlib::tests::Rules;

namespace {

using txm::predlib::tests::StopsWith;

// The last argument needs one entry per processor, hence the product of the sizes.
VM Grid(const std::vector<int>& sizes) {
  int n = 1;
  for (int s : sizes) n *= s;
  return VM(sizes, kEthernet, 4, 1.0, 1e-4, 1e-8, 1.0, std::vector<double>(n, 1.0));
}

TEST(AMView, RuleListsOnATwoByFourGrid) {
  struct Case {
    std::vector<int> extents, axis;
    // Expected triples hold a kind, a view dimension and a grid dimension, with 0 where there is
    // none. Those for the view's dimensions come first (kinds 1 and 2), then those for the grid's
    // (kinds 4 and 3).
    std::vector<Rule3> rules;
    std::vector<int> idle;
  };
  // An axis entry names the view dimension that its grid dimension splits; 0 or a missing entry
  // means none. In the last case 3 elements over 4 processors leave one idle.
  const Case cases[] = {
      {{100, 50}, {1, 2}, {{1, 1, 1}, {1, 2, 2}, {4, 1, 1}, {4, 2, 2}}, {0, 0}},
      {{100, 50}, {2, 1}, {{1, 1, 2}, {1, 2, 1}, {4, 2, 1}, {4, 1, 2}}, {0, 0}},
      {{100, 50}, {1}, {{1, 1, 1}, {2, 2, 0}, {4, 1, 1}, {3, 0, 2}}, {0, 0}},
      {{10, 20}, {2}, {{2, 1, 0}, {1, 2, 1}, {4, 2, 1}, {3, 0, 2}}, {0, 0}},
      {{100, 3}, {0, 2}, {{2, 1, 0}, {1, 2, 2}, {3, 0, 1}, {4, 2, 2}}, {0, 1}},
  };
  VM vm = Grid({2, 4});
  for (const Case& c : cases) {
    AMView view(c.extents);
    view.DissAM(&vm, c.axis, {});
    EXPECT_TRUE(view.IsDistributed());
    EXPECT_EQ(view.GetVM(), &vm);
    EXPECT_TRUE(Rules(view.GetDistRules()) == c.rules) << c.axis.size();
    EXPECT_EQ(view.GetIdle(), c.idle);
  }
}

TEST(AMView, IdleProcessorsOfAnEqualSplit) {
  VM vm = Grid({8});
  AMView view({10});
  view.DissAM(&vm, {1}, {});
  // Blocks of 2 elements, 10 / 8 rounded up, occupy 5 processors, so 3 of the 8 are idle.
  EXPECT_EQ(view.GetIdle(), std::vector<int>{3});
  // Distributing again rebuilds the rules from scratch.
  view.DissAM(&vm, {0}, {});
  EXPECT_TRUE(Rules(view.GetDistRules()) == (std::vector<Rule3>{{2, 1, 0}, {3, 0, 1}}));
  EXPECT_EQ(view.GetIdle(), std::vector<int>{0});
}

TEST(AMView, DistributingRaisesTheLimits) {
  VM vm = Grid({2, 4});
  LimitConfigurationSize = {3, 70};
  AMView view({100, 50});
  view.DissAM(&vm, {1, 2}, {});
  // Each limit becomes the larger of itself and the extent split there: 3 rises to 100, while 70
  // stays above 50.
  EXPECT_EQ(LimitConfigurationSize, (std::vector<int>{100, 70}));
  LimitConfigurationSize = {5};  // shorter than the axes: the rest is not limited
  view.DissAM(&vm, {2, 1}, {});
  EXPECT_EQ(LimitConfigurationSize, std::vector<int>{50});
  // The limits are global, so they are emptied for the tests that follow.
  LimitConfigurationSize.clear();
}

TEST(AMView, ArraysAndCopies) {
  VM vm = Grid({2});
  AMView view({10});
  view.SetWeights(DistWeights(0, {1.0, 2.0}));
  view.DissAM(&vm, {1}, {});
  DArray a({10}, {1}, {1}, 8), b({10}, {0}, {0}, 8);
  view.AddDA(&a);
  // Removing an array that was never added returns -1 and leaves the list as it was.
  EXPECT_EQ(view.DelDA(&b), -1);
  EXPECT_EQ(view.GetArrays().size(), 1u);
  // A copy keeps the machine and the rules but starts without arrays and weights.
  AMView copy(view);
  EXPECT_TRUE(copy.GetArrays().empty());
  EXPECT_TRUE(copy.GetWeights().IsEmpty());
  EXPECT_EQ(copy.GetVM(), &vm);
  EXPECT_TRUE(Rules(copy.GetDistRules()) == Rules(view.GetDistRules()));
  EXPECT_EQ(view.DelDA(&a), 0);
  EXPECT_TRUE(view.GetArrays().empty());
}

TEST(AMViewStop, WrongCalls) {
  VM vm = Grid({2, 4});
  AMView view({10, 10});
  // Refused in turn: a negative axis, an axis beyond the view's rank, more axes than grid
  // dimensions, and a null machine.
  EXPECT_TRUE(StopsWith([&] { view.DissAM(&vm, {1, -1}, {}); }, 1, "Wrong call DissAM"));
  EXPECT_TRUE(StopsWith([&] { view.DissAM(&vm, {3}, {}); }, 1, "Wrong call DissAM"));
  EXPECT_TRUE(StopsWith([&] { view.DissAM(&vm, {1, 2, 0}, {}); }, 1, "AAxisArray"));
  EXPECT_TRUE(StopsWith([&] { view.DissAM(nullptr, {1}, {}); }, 1, "AVM_Dis"));
}

}  // namespace
