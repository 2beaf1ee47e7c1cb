// The index test on in-memory accesses.
#include <gtest/gtest.h>

#include "analyser/dependence.h"
#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"

using namespace txm::analyser;
using namespace txm::model;

namespace {

class SorvikOffset : public txm::model::tests::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    i_ = &txm::model::tests::add_var(1, "I");
    k_ = &txm::model::tests::add_var(2, "K");
    a_ = &txm::model::tests::add_var(3, "A", 1, 1);
  }
  // The id is one more than the number of expressions so far, so calls in a row give different
  // ids. A null variable marks the constant term.
  Expression* lin(std::initializer_list<std::pair<int, Var*>> terms) {
    return &txm::model::tests::add_linear(static_cast<int>(expressions().size()) + 1, terms);
  }
  VarAccess access(char mode, std::vector<Expression*> index) {
    VarAccess x;
    x.var = a_;
    x.mode = mode;
    x.index = std::move(index);
    return x;
  }
  Var *i_, *k_, *a_;
};

TEST_F(SorvikOffset, ExprOffsetComparesTheTermsBothWays) {
  struct Case {
    Expression *e1, *e2;
    bool ok;
    int off;
  };
  Expression* i = lin({{1, i_}});
  Expression* im1 = lin({{1, i_}, {-1, nullptr}});
  Expression* ik = lin({{1, i_}, {1, k_}});
  Expression* i2 = lin({{2, i_}});
  Expression* c3 = lin({{3, nullptr}});
  Case cases[] = {{i, im1, true, 1},  {im1, i, true, -1}, {ik, i, false, 0},
                  {i, ik, false, 0},  {i, i2, false, 0},  {c3, c3, true, 0}};
  for (const Case& c : cases) {
    bool ok = true;
    int off = expr_offset(c.e1, c.e2, ok);
    EXPECT_EQ(ok, c.ok) << c.e1->id << " " << c.e2->id;
    // After a refusal the returned number has no meaning, so it is not compared.
    if (c.ok) {
      EXPECT_EQ(off, c.off);
    }
  }
}

TEST_F(SorvikOffset, IndependenceOfPairs) {
  Loop loop;
  loop.var = i_;
  loop.var_name = "I";
  Expression* i = lin({{1, i_}});
  Expression* im1 = lin({{1, i_}, {-1, nullptr}});
  Expression* ki = lin({{1, k_}, {1, i_}});
  Expression* kim1 = lin({{1, k_}, {1, i_}, {-1, nullptr}});
  // Distance 0 means that an element is touched twice only within one iteration. With I-1 below,
  // the element written at I=4 is read at I=5.
  EXPECT_TRUE(proved_independent(&loop, access('W', {i}), access('R', {i})));
  EXPECT_FALSE(proved_independent(&loop, access('W', {i}), access('R', {im1})));
  // K+I against K+I-1: the loop variable is in the index, the distance is
  // no proof.
  EXPECT_FALSE(proved_independent(&loop, access('W', {ki}), access('R', {kim1})));
  // An access without indexes may touch any element, so it can't be proved apart, whichever side
  // it stands on.
  EXPECT_FALSE(proved_independent(&loop, access('W', {i}), access('R', {})));
  EXPECT_FALSE(proved_independent(&loop, access('W', {}), access('R', {i})));
}

}  // namespace
