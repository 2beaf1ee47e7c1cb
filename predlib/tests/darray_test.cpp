/*
 * Checks how a DArray turns an alignment request into rules, and what can then be read from them.
 * An array is aligned either on a view directly or through another array that is already aligned,
 * and in both cases ends up with rules against the view. One rule comes first for each array
 * dimension, then one for each template dimension. The remaining tests cover the mapping to
 * machine dimensions, section sizes, copying and the stop on an unaligned target.
 */
#include "predlib/darray.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "predlib/amview.h"
#include "predlib/vm.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::Rule6;
using txm::predlib::tests::Rules;

namespace {

using txm::predlib::tests::StopsWith;

class DArrays : public ::testing::Test {
 protected:
  // A default member initializer can't use parentheses, hence the outer braces. The weights keep
  // theirs, since braces would make a vector of the two elements 8 and 1.0. The test framework
  // builds a new fixture for each test, and vm outlives the views and arrays local to a test body.
  VM vm{{2, 4}, kEthernet, 4, 1.0, 1e-4, 1e-8, 1.0, std::vector<double>(8, 1.0)};
};

// Each rule reads kind, array dimension, template dimension, factor, constant, extent. Kind 0 ties
// an array dimension to a template one and kind 5 is its counterpart on the template side; 2 is an
// array dimension tied to nothing, 1 a template dimension replicated along, 3 a fixed template
// position. For axis {2, -1}, array dimension 2 follows template 1, array dimension 1 is free and
// template 2 is replicated.
TEST_F(DArrays, AlignedOnAView) {
  struct Case {
    std::vector<int> axis, coef, cons;
    std::vector<Rule6> rules;
    bool replicated;
  };
  const Case cases[] = {
      {{1, 2}, {1, 1}, {0, 0},
       {{0, 1, 1, 1, 0, 0}, {0, 2, 2, 1, 0, 0}, {5, 1, 1, 0, 0, 0}, {5, 2, 2, 0, 0, 0}}, false},
      {{2, -1}, {1, 1}, {0, 0},
       {{2, 1, 0, 0, 0, 0}, {0, 2, 1, 1, 0, 0}, {5, 2, 1, 0, 0, 0}, {1, 0, 2, 0, 0, 0}}, false},
      // By constants only, on distributed template dimensions: not replicated.
      {{0, 0}, {0, 0}, {3, 4},
       {{2, 1, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}, {3, 0, 1, 0, 3, 0}, {3, 0, 2, 0, 4, 0}}, false},
      {{-1, -1}, {0, 0}, {0, 0},
       {{2, 1, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {1, 0, 2, 0, 0, 0}}, true},
      // A short axis vector replicates along the missing template dimensions.
      {{1}, {2}, {1},
       {{0, 1, 1, 2, 1, 0}, {2, 2, 0, 0, 0, 0}, {5, 1, 1, 0, 0, 0}, {1, 0, 2, 0, 0, 0}}, false},
  };
  AMView view({100, 50});
  view.DissAM(&vm, {1, 2}, {});
  for (const Case& c : cases) {
    // The negative element size is stored as its absolute value, checked below.
    DArray a({10, 20}, {1, 1}, {1, 1}, -8);
    a.AlnDA(&view, c.axis, c.coef, c.cons);
    EXPECT_TRUE(a.IsAligned());
    EXPECT_EQ(a.GetElemSize(), 8);
    EXPECT_TRUE(Rules(a.GetAlignRules()) == c.rules) << c.axis[0];
    EXPECT_EQ(a.IsReplicated(), c.replicated) << c.axis[0];
  }
  EXPECT_EQ(view.GetArrays().size(), 5u);
}

// The same constants as in the table above, but with no template dimension distributed the fixed
// positions tie the array to no particular processor.
TEST_F(DArrays, OnAViewWithNothingDistributedStaysReplicated) {
  AMView view({100, 50});
  view.DissAM(&vm, {}, {});
  DArray a({10}, {0}, {0}, 4);
  a.AlnDA(&view, {0, 0}, {0, 0}, {3, 4});
  EXPECT_TRUE(a.IsReplicated());
}

TEST_F(DArrays, MapDimensions) {
  AMView view({100, 50});
  // The list is indexed by machine dimension and holds template dimensions: template 2 on machine
  // dimension 1, nothing on machine dimension 2.
  view.DissAM(&vm, {2, 0}, {});
  DArray a({10, 20, 5}, {0, 0, 0}, {0, 0, 0}, 4);
  // Here the list is indexed by template dimension and holds array dimensions: array 3 on template
  // 1, array 1 reversed on template 2. The direction reported is the sign of that coefficient.
  a.AlnDA(&view, {3, 1}, {1, -1}, {0, 60});
  int direction = 0;
  EXPECT_EQ(a.GetMapDim(1, direction), 1);  // template 2 lies on machine dimension 1
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(a.GetMapDim(3, direction), 0);  // template 1 is not distributed
  EXPECT_EQ(direction, 1);
  // Reset so that the 1 expected below has to be written by the call.
  direction = 0;
  AMView other({100, 50});
  other.DissAM(&vm, {1, 2}, {});
  DArray b({10, 20, 5}, {0, 0, 0}, {0, 0, 0}, 4);
  b.AlnDA(&other, {3, 1}, {1, -1}, {0, 60});
  EXPECT_EQ(b.GetMapDim(3, direction), 1);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(b.GetMapDim(1, direction), 2);
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(b.GetMapDim(2, direction), 0);
  // Beyond the rank and before any alignment there is nothing to read.
  EXPECT_EQ(b.GetMapDim(4, direction), 0);
  EXPECT_EQ(b.GetMapDim(99, direction), 0);
  EXPECT_EQ(DArray({5}, {0}, {0}, 4).GetMapDim(1, direction), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(b.GetMapDim(0, direction), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "arrDim<=0\n");
  // It was -1 after the reversed dimension; the lookups that found no mapping have left it at 1.
  EXPECT_EQ(direction, 1);
}

TEST_F(DArrays, AlignedThroughAnotherArray) {
  AMView view({100, 50});
  view.DissAM(&vm, {1, 2}, {});
  DArray target({50, 25}, {0, 0}, {0, 0}, 8);
  target.AlnDA(&view, {1, 2}, {2, 2}, {1, 0});  // T(i,j) at (2i+1, 2j)
  struct Case {
    std::vector<int> axis, coef, cons;
    std::vector<Rule6> rules;
  };
  const Case cases[] = {
      // A(i,j) with T(i+2, j): template positions (2i+5, 2j).
      {{1, 2}, {1, 1}, {2, 0},
       {{0, 1, 1, 2, 5, 0}, {0, 2, 2, 2, 0, 0}, {5, 1, 1, 0, 0, 0}, {5, 2, 2, 0, 0, 0}}},
      // A(i) with T(i, *): replicated along T's second dimension, which covers
      // the template positions 2j, j < 25.
      {{1, -1}, {1, 0}, {0, 0}, {{0, 1, 1, 2, 1, 0}, {5, 1, 1, 0, 0, 0}, {4, 0, 2, 2, 0, 25}}},
      // A(i) with T(3, i): single position 7 of template dimension 1.
      {{0, 1}, {0, 1}, {3, 0}, {{0, 1, 2, 2, 0, 0}, {3, 0, 1, 0, 7, 0}, {5, 1, 2, 0, 0, 0}}},
  };
  // The two alignments are composed: a target index c * i + d is put through the target's own
  // factor and constant. With factor 2 and constant 1, i + 2 becomes 2(i + 2) + 1 = 2i + 5.
  for (const Case& c : cases) {
    // The template has two dimensions and so two rules; the rest of the list is one rule per array
    // dimension, which gives the rank.
    DArray a(std::vector<int>(c.rules.size() - 2, 10), {0, 0}, {0, 0}, 8);
    a.AlnDA(&target, c.axis, c.coef, c.cons);
    // The array is tied to the view itself, not to the target it was aligned through.
    EXPECT_EQ(a.GetAMView(), &view);
    EXPECT_TRUE(Rules(a.GetAlignRules()) == c.rules) << c.cons[0];
  }
}

TEST_F(DArrays, ReplicationThroughATransposedTarget) {
  // T is one-dimensional on the second template dimension; an array
  // replicated along T covers T's 30 positions there.
  AMView view({100, 50});
  view.DissAM(&vm, {1, 2}, {});
  DArray target({30}, {0}, {0}, 8);
  target.AlnDA(&view, {0, 1}, {0, 1}, {4, 0});
  DArray a({10}, {0}, {0}, 8);
  // The fixed position 4 on template 1 is taken over from the target, while the array's own
  // dimension stays tied to nothing.
  a.AlnDA(&target, {-1}, {0}, {0});
  EXPECT_TRUE(Rules(a.GetAlignRules()) ==
              (std::vector<Rule6>{{2, 1, 0, 0, 0, 0}, {3, 0, 1, 0, 4, 0}, {4, 0, 2, 1, 0, 30}}));
}

TEST_F(DArrays, SectionSizes) {
  DArray a({10, 5}, {0, 0}, {0, 0}, 4);
  // Step 2 over 0..9 picks 5 indices, and step 0 counts its dimension as a single position. A
  // bound outside the array, 10 or -1 below, makes the whole size 0.
  EXPECT_EQ(a.GetSectionSize({0, 0}, {9, 4}, {2, 0}), 5);
  EXPECT_EQ(a.GetSectionSize({0, 0}, {10, 4}, {1, 1}), 0);
  EXPECT_EQ(a.GetSectionSize({-1, 0}, {9, 4}, {1, 1}), 0);
}

// Both copy construction and assignment drop the shadow widths but keep sizes and element size.
TEST_F(DArrays, CopiesHaveNoShadowWidths) {
  DArray a({10}, {2}, {3}, 4);
  DArray b(a);
  EXPECT_TRUE(b.GetLowShadow().empty());
  EXPECT_EQ(b.GetElemSize(), 4);
  DArray c;
  c = a;
  EXPECT_EQ(c.GetSizes(), a.GetSizes());
  EXPECT_TRUE(c.GetHighShadow().empty());
}

TEST_F(DArrays, AlignOnAnUnalignedArrayStops) {
  DArray target({10}, {0}, {0}, 4), a({10}, {0}, {0}, 4);
  EXPECT_TRUE(StopsWith([&] { a.AlnDA(&target, {1}, {1}, {0}); }, 1, "Wrong call AlnDA"));
}

}  // namespace
