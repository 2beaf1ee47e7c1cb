/*
 * Checks the alignment and distribution rules as plain values: their defaults, equality, sort
 * order, and whether an aligned object leaves a block of template positions empty. No machine,
 * view or array is needed, as each rule is built directly from its numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "predlib/align_rule.h"
#include "predlib/dist_rule.h"

using namespace txm::predlib;

namespace {

TEST(Rules, DefaultsAreZero) {
  AlignRule a;
  EXPECT_EQ(a, AlignRule(0, 0, 0, 0, 0, 0));
  DistRule d;
  EXPECT_EQ(d, DistRule(0, 0, 0));
}

// Positions lo..hi of a block and an object on the template dimension.
TEST(Rules, AnObjectMissesABlockOfTheTemplate) {
  // With A = 2, B = 1 and bound 3, x runs over 0..2 and gives positions 1, 3 and 5. The block 2..2
  // lies between the first and last of them and is still missed, so comparing end points is not
  // enough. A zero coefficient on a covering rule counts as a miss.
  const struct {
    AlignRule rule;
    int lo, hi;
    bool misses;
  } cases[] = {
      {{kAlignSingle, 0, 1, 0, 4, 0}, 0, 3, true},
      {{kAlignSingle, 0, 1, 0, 4, 0}, 4, 7, false},
      {{kAlignSingle, 0, 1, 0, 4, 0}, 5, 7, true},
      {{kAlignCovers, 0, 1, 2, 1, 3}, 0, 0, true},   // positions 1, 3, 5
      {{kAlignCovers, 0, 1, 2, 1, 3}, 2, 2, true},
      {{kAlignCovers, 0, 1, 2, 1, 3}, 2, 3, false},
      {{kAlignCovers, 0, 1, 2, 1, 3}, 6, 9, true},
      {{kAlignCovers, 0, 1, -1, 5, 3}, 4, 9, false},  // positions 5, 4, 3
      {{kAlignCovers, 0, 1, 0, 1, 3}, 0, 9, true},    // no coefficient
      {{kAlignReplicated, 0, 1, 0, 0, 0}, 0, 0, false},
      {{kAlignTemplate, 1, 1, 0, 9, 0}, 0, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.rule.MissesPositions(c.lo, c.hi), c.misses)
        << c.rule.kind << " " << c.rule.A << "x+" << c.rule.B << " in " << c.lo << ".." << c.hi;
}

TEST(Rules, EqualityAndOrder) {
  AlignRule a(4, 1, 2, 3, 4, 5);
  AlignRule b = a;
  EXPECT_EQ(a, b);
  b.bound = 9;
  // The bound takes part in equality but not in SamePlace.
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.SamePlace(b));

  // Rules with an axis come first, in axis order; those with axis 0 follow, ordered by taxis.
  std::vector<AlignRule> rules = {{5, 0, 2, 0, 0, 0}, {0, 2, 1, 1, 0, 0}, {1, 0, 1, 0, 0, 0},
                                  {2, 1, 0, 0, 0, 0}};
  std::sort(rules.begin(), rules.end(), AlignRuleLess);
  EXPECT_EQ(rules[0].axis, 1);
  EXPECT_EQ(rules[1].axis, 2);
  EXPECT_EQ(rules[2].taxis, 1);
  EXPECT_EQ(rules[3].taxis, 2);

  std::vector<DistRule> dist = {{3, 0, 2}, {4, 1, 1}, {2, 2, 0}, {1, 1, 1}};
  // The rules of kinds 1 and 4 agree in their other two fields, yet kind 2 sorts between them, so
  // the kind takes part in the order.
  std::sort(dist.begin(), dist.end(), DistRuleLess);
  EXPECT_EQ(dist[0], DistRule(1, 1, 1));
  EXPECT_EQ(dist[1], DistRule(2, 2, 0));
  EXPECT_EQ(dist[2], DistRule(4, 1, 1));
  EXPECT_EQ(dist[3], DistRule(3, 0, 2));
}

}  // namespace
