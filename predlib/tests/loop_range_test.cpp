/*
 * Checks LoopRange as an inclusive range with a step: which arguments make it empty, how it counts
 * iterations, and what equality and Transform do with it.
 */
#include "predlib/loop_range.h"

#include <gtest/gtest.h>

using namespace txm::predlib;

namespace {

TEST(LoopRange, EmptyAndCounted) {
  EXPECT_TRUE(LoopRange().IsEmpty());
  EXPECT_EQ(LoopRange().Lower, -1);
  EXPECT_TRUE(LoopRange(0, 9, 0).IsEmpty());
  EXPECT_TRUE(LoopRange(5, 4, 1).IsEmpty());
  // Crossed bounds are not kept; Lower falls back to the -1 of a default range.
  EXPECT_EQ(LoopRange(5, 4, 1).Lower, -1);
  EXPECT_EQ(LoopRange(0, 9, 1).GetCount(), 10);
  // Counts 4, 7 and 10.
  EXPECT_EQ(LoopRange(4, 10, 3).GetCount(), 3);
  EXPECT_EQ(LoopRange(5, 4, 1).GetCount(), 0);
}

TEST(LoopRange, NegativeValuesAreIterations) {
  // A Lower below zero does not by itself mean empty: -5..5 has 11 iterations.
  LoopRange r(-5, 5, 1);
  EXPECT_FALSE(r.IsEmpty());
  EXPECT_EQ(r.GetCount(), 11);
}

TEST(LoopRange, EqualityIgnoresTheInverseFlag) {
  LoopRange a(1, 9, 2), b(1, 9, 2);
  b.inverse = 1;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == LoopRange(1, 9, 1));
}

TEST(LoopRange, TransformShiftsByTheConstant) {
  LoopRange r(4, 7, 1);
  r.Transform(1, 3, 10);
  EXPECT_FALSE(r.IsEmpty());
  EXPECT_EQ(r.Lower, 4);
  EXPECT_EQ(r.Upper, 7);
  EXPECT_EQ(r.Step, 1);
  LoopRange out(20, 30, 1);
  out.Transform(1, 0, 5);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(out.Lower, -1);
}

}  // namespace
