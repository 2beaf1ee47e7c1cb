// The short sequence held inline: values kept across the move to the heap,
// deep copies and moves, comparison with a std::vector.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/small_vec.h"

namespace txm::model::tests {
namespace {

std::vector<int> values_of(const SmallVec<int, 2>& s) { return std::vector<int>(s.begin(), s.end()); }

TEST(SmallVec, KeepsItsValuesInlineAndBeyond) {
  // SmallVec is given 2 as its inline count, so these lengths cover empty, below the limit,
  // exactly at it, the first one past it and well past it.
  for (int n : {0, 1, 2, 3, 9}) {
    SmallVec<int, 2> s;
    std::vector<int> want;
    for (int i = 0; i < n; ++i) s.push_back(10 * i), want.push_back(10 * i);
    EXPECT_EQ(s.size(), static_cast<size_t>(n));
    EXPECT_EQ(s.empty(), n == 0);
    EXPECT_EQ(values_of(s), want) << n;
    EXPECT_TRUE(s == want);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(s[i], want[i]);
    if (n > 0) {
      // With n = 3 the pop goes back to two values and the push crosses the limit again. The 7 is
      // no multiple of ten, so a stale 20 left in that place would show.
      s.pop_back(), want.pop_back();
      EXPECT_EQ(values_of(s), want) << n;
      s.push_back(7), want.push_back(7);
      EXPECT_EQ(values_of(s), want) << n;
    }
  }
}

TEST(SmallVec, CopiesAndMovesAreIndependent) {
  for (const std::vector<int>& from : {std::vector<int>{}, std::vector<int>{4}, std::vector<int>{4, 5, 6, 7}}) {
    SmallVec<int, 2> original = from;
    SmallVec<int, 2> copy = original;
    copy.push_back(99);
    // Writing the first value after the push would reach the original too if the two shared
    // storage.
    if (!from.empty()) copy[0] = -1;
    EXPECT_EQ(values_of(original), from);
    SmallVec<int, 2> moved = std::move(copy);
    EXPECT_EQ(moved.size(), from.size() + 1);
    EXPECT_EQ(moved[from.size()], 99);
    original = moved;
    EXPECT_TRUE(original == moved);
    moved = SmallVec<int, 2>{1, 2, 3};
    EXPECT_EQ(values_of(moved), (std::vector<int>{1, 2, 3}));
    // The assignment above gave moved new values, so the 99 still here shows that original took
    // its own copy.
    EXPECT_EQ(values_of(original).back(), 99);
    original.clear();
    EXPECT_TRUE(original.empty());
    EXPECT_FALSE(original == moved);
  }
}

}  // namespace
}  // namespace txm::model::tests
