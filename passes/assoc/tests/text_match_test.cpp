/*
 * Checks the text comparisons that decide whether an actual argument names an array access. The
 * matching test pairs argument texts with accesses built by hand, with and without indexes.
 */
#include <gtest/gtest.h>

#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"
#include "passes/assoc/text_match.h"

using namespace txm::passes::assoc;
using namespace txm::model;
using txm::model::tests::ModelTest;
using txm::model::tests::add_linear;
using txm::model::tests::add_var;

namespace {

class AssocTextMatch : public ModelTest {};

TEST_F(AssocTextMatch, IsNumber) {
  EXPECT_TRUE(is_number("0"));
  EXPECT_TRUE(is_number("120"));
  EXPECT_FALSE(is_number(""));
  EXPECT_FALSE(is_number("1a"));
  EXPECT_FALSE(is_number("-1"));
}

TEST_F(AssocTextMatch, StrDiff) {
  EXPECT_EQ(str_diff("abc", "abc"), 0);
  // The size is that of the first unequal characters, 'd' - 'c' = 1. When one text runs out, the
  // other's next character decides: "ab" against "abc" gives -99.
  EXPECT_EQ(str_diff("abd", "abc"), 1);
  EXPECT_LT(str_diff("ab", "abc"), 0);
  EXPECT_GT(str_diff("abc", "ab"), 0);
}

TEST_F(AssocTextMatch, ArgumentNamesTheAccessOfItsArrayOnly) {
  Var& a = add_var(1, "A", 1, 2);
  Var& ab = add_var(2, "AB", 1, 1);
  Var& i = add_var(3, "I");
  Expression* one = &add_linear(1, {{1, nullptr}}, "1");
  Expression* ei = &add_linear(2, {{1, &i}}, "I");
  VarAccess x;
  x.var = &a;
  x.index = {one, ei};
  VarAccess y;
  y.var = &ab;
  y.index = {ei};
  VarAccess whole;
  whole.var = &a;
  struct Case {
    const char* text;
    const VarAccess* access;
    bool match;
  } cases[] = {{"A", &x, true},      {"A(1,I)", &x, true}, {"A(1,J)", &x, false}, {"A", &y, false},
               {"AB", &y, true},     {"A", &whole, true},  {"", &x, false},      {"A(1", &x, false}};
  // Only zero or non-zero matters here. "A(1" fails because a shortened text must end just before
  // the "(".
  for (const Case& c : cases) EXPECT_EQ(try_compare(c.text, *c.access) == 0, c.match) << c.text;
}

}  // namespace
