// Association groups by member, walked and through the index.
#include "expert/loops/assoc_groups.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
namespace el = txm::expert::loops;

// A in two groups (the first is its own), B and C in the second, D in none.
class AssocGroups : public testing::Test {
 public:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    for (int i = 0; i < 4; ++i) held.emplace_back();
    a = &held[0], b = &held[1], c = &held[2], d = &held[3];
    associations().push_back({a, b});
    associations().push_back({c, a, nullptr});
  }
  void TearDown() override { txm::model::tests::fresh_run_state(); }

  // What the walk of the list answers, checked with and without an index.
  void expect_groups() const {
    EXPECT_EQ(el::group_of(a), &associations()[0]);
    EXPECT_EQ(el::group_of(b), &associations()[0]);
    EXPECT_EQ(el::group_of(c), &associations()[1]);
    EXPECT_EQ(el::group_of(d), nullptr);
    EXPECT_TRUE(el::in_group_of(a, b));
    EXPECT_FALSE(el::in_group_of(a, c));  // only A's first group counts
    EXPECT_TRUE(el::in_group_of(c, a));
    EXPECT_FALSE(el::in_group_of(b, c));
    EXPECT_FALSE(el::in_group_of(d, d));
  }

  std::deque<Var> held;
  Var *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(AssocGroups, TheIndexAnswersAsTheWalk) {
  expect_groups();
  {
    const el::GroupIndex index;
    expect_groups();
    {
      const el::GroupIndex inner;
      expect_groups();
    }
    expect_groups();
  }
  // Gone with the index: the walk sees groups added since.
  associations().push_back({d, b});
  EXPECT_EQ(el::group_of(d), &associations()[2]);
}

}  // namespace
