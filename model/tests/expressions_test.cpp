/*
 * Checks how expressions are evaluated, searched, compared, substituted and turned into text. The
 * fixture puts four variables and a default task into the shared model before each test; the tests
 * then add linear or postfix expressions with the builders and call the functions on them.
 * Evaluation reads the task's values, so which names have a value decides many of the expected
 * results. A failed evaluation shows in the calculated flag, since the value returned can also be
 * an ordinary one.
 */
#include "model/expressions.h"

#include <gtest/gtest.h>

#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"

using namespace txm::model;
using txm::model::tests::add_linear;
using txm::model::tests::add_postfix;
using txm::model::tests::add_var;
using txm::model::tests::ModelTest;
using txm::model::tests::set_default_task;

namespace {

class Expressions : public ModelTest {
 protected:
  // The base class sets up first, then the model is filled. N is both a variable and a task value,
  // M is a value without a variable, and I, J and K have no value, so expressions over them cannot
  // be evaluated.
  void SetUp() override {
    ModelTest::SetUp();
    n = &add_var(1, "N");
    i = &add_var(2, "I");
    j = &add_var(3, "J");
    k = &add_var(4, "K");
    set_default_task({{"N", 100}, {"M", 8}});
  }
  Var* n = nullptr;
  Var* i = nullptr;
  Var* j = nullptr;
  Var* k = nullptr;
};

TEST_F(Expressions, ValuesInTheDefaultTask) {
  // 2 * 100 + 1, with N taken from the default task.
  Expression& e = add_linear(1, {{2, n}, {1, nullptr}});
  EXPECT_FLOAT_EQ(calc_expr(&e), 201.0f);
  EXPECT_EQ(e.calculated, 1);

  Expression& minus_one = add_linear(2, {{-1, nullptr}});
  EXPECT_FLOAT_EQ(calc_expr(&minus_one), -1.0f);
  EXPECT_EQ(minus_one.calculated, 1);  // an ordinary -1 is not the sentinel

  // K has no value, so the whole expression fails and the term at fault is marked with ok 0.
  Expression& no_value = add_linear(3, {{2, k}, {1, nullptr}});
  EXPECT_FLOAT_EQ(calc_expr(&no_value), -1.0f);
  EXPECT_EQ(no_value.calculated, 0);
  EXPECT_EQ(no_value.monoms[0].ok, 0);
  // Once failed, the default is given without evaluating again.
  task_variants()[0].values.push_back({"K", k, 3});
  // K is 3 by now and a fresh evaluation would give 2 * 3 + 1 = 7; getting 10 shows that the
  // earlier failure is remembered.
  EXPECT_FLOAT_EQ(calc_expr_or(&no_value, 10.0f), 10.0f);
  EXPECT_EQ(no_value.calculated, 0);

  testing::internal::CaptureStdout();
  // A null expression gives 0 and a message, not the -1 of a failed evaluation.
  EXPECT_FLOAT_EQ(calc_expr(nullptr), 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No expression to calculate\n");

  Expression& nothing = add_postfix(4, "");
  // Neither linear nor postfix: the value is 0, and only calculated tells it from a real zero.
  nothing.has_postfix = false;
  EXPECT_FLOAT_EQ(calc_expr(&nothing), 0.0f);
  EXPECT_EQ(nothing.calculated, 0);
}

TEST_F(Expressions, PostfixIsReversePolish) {
  struct Case {
    const char* text;
    float value;
    bool ok;
  };
  // Operands keep their written order: "N;M;2;-;/" is 100 / (8 - 2), so a swapped subtraction or
  // division would show. The three malformed or unresolved cases at the end all give -1 with
  // calculated 0.
  const Case cases[] = {
      {"N;2;*", 200.0f, true},
      {"M;2;*", 16.0f, true},
      {"N;2;+;M;*", 816.0f, true},  // (N+2)*M, a left-deep chain
      {"N;M;2;*;+", 116.0f, true},  // N+M*2: needs a stack
      {"N;M;2;-;/", 100.0f / 6.0f, true},
      {"12", 12.0f, true},
      {"N", 100.0f, true},
      {"N;X;+", -1.0f, false},  // X has no value
      {"N;+", -1.0f, false},    // too few operands
      {"N;M", -1.0f, false},    // operands left over
  };
  int id = 10;
  for (const Case& c : cases) {
    Expression& e = add_postfix(id++, c.text);
    testing::internal::CaptureStdout();
    float v = calc_expr(&e);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
    EXPECT_EQ(e.calculated, c.ok ? 1 : 0) << c.text;
    // The output is checked for this case alone: an operand without a value prints one "#".
    if (std::string(c.text) == "N;X;+") {
      EXPECT_EQ(out, "#");
    }
  }
  // A long operand is not cut.
  std::string name(200, 'Q');
  task_variants()[0].values.push_back({name, nullptr, 5});
  // The 200-letter name must be matched whole to find its value: 5 + 1 = 6.
  Expression& e = add_postfix(99, name + ";1;+");
  EXPECT_FLOAT_EQ(calc_expr(&e), 6.0f);
}

TEST_F(Expressions, FirstVariableAndConstantTerm) {
  Expression& e1 = add_linear(1, {{3, i}, {5, nullptr}});
  Expression& e2 = add_linear(2, {{3, i}});
  Expression& e3 = add_postfix(3, "I;I;*");
  Expression& e4 = add_linear(4, {{7, nullptr}, {1, j}, {2, i}});
  // Starts at a value that neither outcome gives, so the first check proves that the call wrote
  // it.
  Flag lin = 9;
  EXPECT_EQ(expr_const_term(&e1, lin), 5);
  EXPECT_EQ(lin, 1);
  EXPECT_EQ(expr_const_term(&e2, lin), 0);
  EXPECT_EQ(lin, 1);
  // -111 is the answer when no constant term can be read, for a postfix or a null expression. A
  // linear expression without a constant gives 0 instead, and lin tells the cases apart.
  EXPECT_EQ(expr_const_term(&e3, lin), -111);
  EXPECT_EQ(lin, 0);
  EXPECT_EQ(expr_const_term(nullptr, lin), -111);
  EXPECT_EQ(expr_const_term(&e4), 7);

  EXPECT_STREQ(expr_first_var_name(&e1), "I");
  // First means first in term order among terms with a variable: the constant 7 is skipped and J
  // comes before I.
  EXPECT_STREQ(expr_first_var_name(&e4), "J");
  EXPECT_EQ(expr_first_var_name(&e3), nullptr);
  EXPECT_EQ(expr_first_var(&e4), j);
  EXPECT_EQ(expr_first_var(&e3), nullptr);
  Expression& c = add_linear(5, {{4, nullptr}});
  EXPECT_EQ(expr_first_var_name(&c), nullptr);
  EXPECT_EQ(expr_first_var(&c), nullptr);

  EXPECT_EQ(find_expr_by_id(4), &e4);
  EXPECT_EQ(find_expr_by_id(42), nullptr);
  EXPECT_EQ(find_var_by_name("J"), j);
  EXPECT_EQ(find_var_by_name("Z"), nullptr);
}

// terms_within(a, b) holds when each variable term of a is found in b with the same coefficient.
// Constants are ignored, the order of terms does not matter, and b may have more terms.
TEST_F(Expressions, TermsWithin) {
  Expression& i_plus_1 = add_linear(1, {{1, i}, {1, nullptr}});
  Expression& i_minus_2 = add_linear(2, {{-2, nullptr}, {1, i}});
  Expression& two_i = add_linear(3, {{2, i}});
  Expression& i_j = add_linear(4, {{1, j}, {1, i}});
  Expression& five = add_linear(5, {{5, nullptr}});
  EXPECT_TRUE(terms_within(&i_plus_1, &i_minus_2));  // constants apart
  EXPECT_TRUE(terms_within(&i_minus_2, &i_plus_1));
  EXPECT_FALSE(terms_within(&i_plus_1, &two_i));  // another coefficient
  EXPECT_TRUE(terms_within(&i_plus_1, &i_j));     // one way only
  EXPECT_FALSE(terms_within(&i_j, &i_plus_1));
  EXPECT_TRUE(terms_within(&five, &i_j));  // no variable term at all
}

TEST_F(Expressions, SubstituteVariable) {
  Expression& src = add_linear(1, {{2, i}, {1, nullptr}}, "2*I+1");
  Expression& j_minus_3 = add_linear(2, {{1, j}, {-3, nullptr}});
  Expression& three = add_linear(3, {{3, nullptr}});
  Expression& minus_half = add_linear(4, {{-1, nullptr}});
  Expression& nonlin = add_postfix(5, "I;I;*");
  struct Case {
    Expression* repl;
    Var* x;
    const char* text;
    size_t monoms;
  };
  const Case cases[] = {
      {&j_minus_3, i, "-5+2*J", 2},
      {&three, i, "7", 1},
      {&j_minus_3, k, "2*I+1", 2},  // not there: a copy
      {&minus_half, i, "-1", 1},    // 2*(-1)+1
      {&nonlin, i, "#", 2},
  };
  for (const Case& c : cases) {
    Expression r;
    std::string text;
    subst_var_in_expr(text, r, src, c.x, *c.repl);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(r.monoms.size(), c.monoms) << c.text;
    // The result takes the id of the source expression, whichever way the substitution went.
    EXPECT_EQ(r.id, src.id);
  }
  // A zero constant goes unless it is alone.
  Expression& i_plus_1 = add_linear(6, {{1, i}, {1, nullptr}});
  Expression& minus_one = add_linear(7, {{-1, nullptr}});
  Expression& j_only = add_linear(8, {{1, j}});
  Expression r;
  std::string text;
  subst_var_in_expr(text, r, i_plus_1, j, minus_one);  // nothing to replace
  EXPECT_EQ(text, "I+1");
  Expression& j_plus_1 = add_linear(9, {{1, j}, {-1, nullptr}});
  // The constants cancel to zero and that term is dropped, so J is the only term left.
  subst_var_in_expr(text, r, i_plus_1, i, j_plus_1);  // J-1+1
  EXPECT_EQ(text, "J");
  ASSERT_EQ(r.monoms.size(), 1u);
  EXPECT_EQ(r.monoms[0].var, j);
  Expression& i_minus_1 = add_linear(10, {{1, i}, {-1, nullptr}});
  Expression& one = add_linear(11, {{1, nullptr}});
  // 1 - 1 leaves nothing but the zero constant, which stays as the one term so that the result is
  // not empty.
  subst_var_in_expr(text, r, i_minus_1, i, one);
  EXPECT_EQ(text, "0");
  EXPECT_EQ(r.monoms.size(), 1u);
  (void)j_only;
}

TEST_F(Expressions, TextFromTerms) {
  struct Case {
    std::vector<std::pair<int, Var*>> terms;
    const char* text;
  };
  // A coefficient of 1 or -1 is written as a bare sign, a zero term is left out unless it stands
  // alone, and an expression with no terms becomes "...".
  const std::vector<Case> cases = {
      {{{2, i}, {-1, j}, {3, nullptr}}, "2*i-j+3"},
      {{{1, i}}, "i"},
      {{{0, nullptr}}, "0"},
      {{}, "..."},
      {{{-3, i}, {1, j}}, "-3*i+j"},
      {{{-4, nullptr}, {0, j}, {1, i}}, "-4+i"},
  };
  // Renamed before the terms are built, because each one takes its var_name from the variable at
  // that point.
  i->name = "i";
  j->name = "j";
  for (const Case& c : cases) {
    Expression e;
    e.linear = 1;
    for (auto& t : c.terms) {
      Monom m;
      m.coeff = t.first;
      m.var = t.second;
      if (t.second) m.var_name = t.second->name;
      e.monoms.push_back(m);
    }
    expr_to_text(e);
    EXPECT_EQ(e.text, c.text);
  }
}

TEST_F(Expressions, Greater) {
  Expression& i2 = add_linear(1, {{1, i}, {2, nullptr}}, "I+2");
  Expression& i1 = add_linear(2, {{1, i}, {1, nullptr}}, "I+1");
  Expression& jj = add_linear(3, {{1, j}}, "J");
  Expression& c5 = add_linear(4, {{5, nullptr}}, "5");
  Expression& c7 = add_linear(5, {{7, nullptr}}, "7");
  Expression& nl1 = add_postfix(6, "I;I;*", "I*I");
  Expression& nl2 = add_postfix(7, "I;I;*", "I*I");
  Expression& colon = add_postfix(8, "", ":");
  colon.has_postfix = false;
  Expression& colon2 = add_postfix(9, "", ":");
  colon2.has_postfix = false;
  Expression& n1 = add_linear(10, {{1, n}}, "N");
  Expression& two_i = add_linear(11, {{2, i}, {1, nullptr}}, "2*I+1");
  struct Case {
    Expression* a;
    Expression* b;
    bool result;
    Flag decided;
  };
  // Expressions over the same variable are decided by their constants: I+2 > I+1. For 2*I+1
  // against I+2 that means 1 > 2, so false, yet decided. I+1 against J stays undecided, as neither
  // has a value, while N against 5 becomes 100 > 5. Equal postfix texts count as decided and not
  // greater, but two bare ":" stay undecided.
  const Case cases[] = {
      {&i2, &i1, true, 1},      {&i1, &i2, false, 1},     {&i1, &jj, false, 0},
      {&c7, &c5, true, 1},      {&c5, &c7, false, 1},     {&nl1, &nl2, false, 1},
      {&colon, &colon2, false, 0}, {&n1, &c5, true, 1},  // both evaluate in the task
      {&c5, &jj, false, 0},      {&two_i, &i2, false, 1},  // coefficients not compared
  };
  for (const Case& c : cases) {
    // Neither 0 nor 1, so a call that left the flag unset would fail the check.
    Flag decided = 7;
    // Captured only to keep it out of the test log; what the comparison prints is not checked.
    testing::internal::CaptureStdout();
    bool r = expr_greater(c.a, c.b, decided);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.result) << c.a->text << " > " << c.b->text;
    EXPECT_EQ(decided, c.decided) << c.a->text << " > " << c.b->text;
  }
}

}  // namespace
