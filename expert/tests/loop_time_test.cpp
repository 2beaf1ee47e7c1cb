/*
 * Checks do_trip_count on plain numbers and then calc_loop_time on loops built in memory, whose
 * bounds are linear expressions valued with the default task.
 */
#include "expert/loop_time.h"

#include <gtest/gtest.h>

#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"

using namespace txm::expert;
using namespace txm::model;
using txm::model::tests::add_linear;
using txm::model::tests::add_var;
using txm::model::tests::ModelTest;
using txm::model::tests::set_default_task;

namespace {

class LoopTime : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    n = &add_var(1, "N");
    // The bound N takes its value from here, so the loop from 1 to N below runs 100 times.
    set_default_task({{"N", 100}, {"M", 8}});
  }
  Var* n = nullptr;
};

TEST_F(LoopTime, TripCountsAndNestedTime) {
  struct Case {
    int first, last, step;
    long count;
  };
  // Both ends count when the step reaches them: 1 to 10 by 3 visits 1, 4, 7 and 10, so 4 trips. A
  // range that runs against its step gives 0, and a step of zero counts like a step of 1.
  const Case cases[] = {
      {1, 100, 1, 100}, {10, 1, -1, 10}, {1, 10, 2, 5}, {1, 10, 3, 4},
      {10, 1, 1, 0},    {1, 10, 0, 10},  {-5, 5, 5, 3}, {10, 1, -3, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(do_trip_count(c.first, c.last, c.step), c.count) << c.first << "," << c.last << "," << c.step;

  Expression& one = add_linear(1, {{1, nullptr}});
  Expression& hundred = add_linear(2, {{1, n}});
  Expression& minus_one = add_linear(3, {{-1, nullptr}});
  Expression& zero = add_linear(4, {{0, nullptr}});
  Loop outer, child, backwards, nobounds;
  outer.line = 7;
  outer.time = 5;
  child.time = 2;
  child.first = &one;
  child.last = &hundred;
  child.step = &one;
  outer.children.push_back(&child);
  testing::internal::CaptureStdout();
  // The outer loop's own 5 plus 100 trips of the child at 2 each.
  EXPECT_DOUBLE_EQ(calc_loop_time(&outer), 205.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "calc loop line=7 res=205\n");

  backwards.time = 1;
  backwards.first = &hundred;
  backwards.last = &one;
  backwards.step = &minus_one;
  nobounds.time = 3;
  outer.children = {&backwards, &nobounds};
  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(calc_loop_time(&outer), 5.0 + 100.0 + 30.0);
  // One line is printed for each child with the sum so far: 5 + 100 = 105, then 30 more for the
  // loop without bounds, which counts as 10 trips of 3.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "calc loop line=7 res=105\ncalc loop line=7 res=135\n");

  backwards.step = &zero;  // no division by zero
  backwards.first = &one;
  backwards.last = &hundred;
  outer.children = {&backwards};
  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(calc_loop_time(&outer), 105.0);
  testing::internal::GetCapturedStdout();
}

}  // namespace
