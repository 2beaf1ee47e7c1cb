/*
 * Parses expression strings and checks what comes back: the text and postfix form, the linear
 * form, or the ExprError thrown. Linear forms are flattened to one string first, so a single
 * comparison covers coefficients, variables and term order.
 */
#include <gtest/gtest.h>

#include "frontend/expr.h"
#include "frontend/expr_forms.h"

namespace txm::frontend::tests {
namespace {

std::string lin_text(const std::string& text) {
  NodePtr n = parse_whole_expr(text);
  std::vector<std::string> names;
  auto var_of = [&](const std::string& name) -> int {
    // Fortran's implicit typing: X yields -1 here, and X+1 then has no linear form.
    if (name[0] < 'I' || name[0] > 'N') return -1;  // integers only
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    names.push_back(name);
    // The index is the position in names, which the output loop uses to get the name back.
    return static_cast<int>(names.size()) - 1;
  };
  std::vector<Monom> m;
  if (!expr_linear(*n, var_of, m)) return "#";
  std::string out;
  for (const Monom& x : m) {
    out += std::to_string(x.coeff);
    out += x.var < 0 ? std::string() : "*" + names[x.var];
    out += ' ';
  }
  return out;
}

TEST(Expr, TextAndPostfix) {
  // Unary minus becomes a subtraction from 0, ** groups to the right, and the dot in 1.EQ.J
  // belongs to the operator while 1.E5 stays one constant.
  struct Case {
    const char* in;
    const char* postfix;
  } cases[] = {
      {"N-1", "N;1;-"},
      {"2*(I+1)", "2;I;1;+;*"},
      {"A(I,J+1)", "I;J;1;+;A"},
      {"-X**2", "0;X;2;**;-"},
      {"X.GT.1.5.AND..NOT.L", "X;1.5;.GT.;L;.NOT.;.AND."},
      {"1.E5+1.D-3", "1.E5;1.D-3;+"},
      {"1.EQ.J", "1;J;.EQ."},
      {"C(1:3)//'AB'", "1;3;:;C;'AB';//"},
      {"A**B**C", "A;B;C;**;**"},
  };
  for (const Case& c : cases) {
    NodePtr n = parse_whole_expr(c.in);
    EXPECT_EQ(expr_text(*n), c.in);
    EXPECT_EQ(expr_postfix(*n), c.postfix) << c.in;
  }
}

TEST(Expr, LinearForms) {
  EXPECT_EQ(lin_text("I"), "1*I ");
  EXPECT_EQ(lin_text("I+1"), "1*I 1 ");
  EXPECT_EQ(lin_text("2*(I+1)-J"), "2*I -1*J 2 ");
  // I-I cancels and leaves no term, whereas 3-3 below still yields an explicit 0.
  EXPECT_EQ(lin_text("1+I-I+J"), "1*J 1 ");
  EXPECT_EQ(lin_text("3-3"), "0 ");
  EXPECT_EQ(lin_text("N/2"), "#");
  EXPECT_EQ(lin_text("I*J"), "#");
  EXPECT_EQ(lin_text("X+1"), "#");
  EXPECT_EQ(lin_text("A(I)"), "#");
  EXPECT_EQ(lin_text("1.5"), "#");
  EXPECT_EQ(lin_text("-K+2**3"), "-1*K 8 ");
}

TEST(Expr, SyntaxErrorsAndDepthAreReported) {
  for (const char* bad : {"A+", "(A", "A)", "'abc", "A(1,", "..", "A**"}) {
    EXPECT_THROW(parse_whole_expr(bad), ExprError) << bad;
  }
  // The parentheses balance, so only their depth of 5000 can cause the error.
  std::string deep(5000, '(');
  deep += "1" + std::string(5000, ')');
  EXPECT_THROW(parse_whole_expr(deep), ExprError);
}

}  // namespace
}  // namespace txm::frontend::tests
