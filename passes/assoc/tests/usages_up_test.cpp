/*
 * Checks how the accesses of inner loops are copied up into the loops around them. The fixture
 * builds one small loop tree; each test adds accesses, sets the options, runs all_usages_up and
 * reads the copies in the outer loops. An index naming the child's variable must be replaced on
 * the way up, and each copy must lead back to the access it came from.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"
#include "passes/assoc/assoc_options.h"
#include "passes/assoc/associations.h"
#include "passes/assoc/usages_up.h"

using namespace txm::passes::assoc;
using namespace txm::model;
using txm::model::tests::add_linear;
using txm::model::tests::add_var;
using txm::model::tests::ModelTest;

namespace {

// Routine 1's body holds a loop over I holding loops over J and over K = 5, 5.
class AssocUsagesUp : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    reset_assoc_state();
    reset_usages_up_state();
    i_ = &add_var(1, "I");
    j_ = &add_var(2, "J");
    k_ = &add_var(3, "K");
    a_ = &add_var(4, "A", 1, 2);
    // The pass finds its whole-range expression by the text ":", so the model must hold one before
    // the run.
    whole_ = &add_linear(9, {}, ":");
    whole_->linear = 0;
    five_ = &add_linear(10, {{5, nullptr}}, "5");
    body_ = add_loop(1, nullptr, nullptr);
    outer_ = add_loop(2, body_, i_);
    inner_ = add_loop(3, outer_, j_);
    single_ = add_loop(4, outer_, k_);
    // Equal bound texts make this a loop of one trip, whose variable can be replaced by 5 instead
    // of widened.
    single_->first = single_->last = five_;
    Routine r;
    r.id = 1;
    r.root = body_;
    routines().push_back(r);
  }
  Loop* add_loop(int id, Loop* parent, Var* v) {
    Loop l;
    l.id = id;
    l.line = id * 10;
    l.parent = parent;
    l.var = v;
    if (v) l.var_name = v->name;
    loops().push_back(l);
    if (parent) parent->children.push_back(&loops().back());
    return &loops().back();
  }
  void add_access(Loop* l, int id, std::vector<Expression*> index) {
    VarAccess x;
    x.id = id;
    x.var = a_;
    x.mode = 'W';
    x.index = std::move(index);
    l->var_access.push_back(x);
  }
  void use_options(bool expert) {
    AssocOptions o;
    o.trace = false;
    // When set, a copy refers to a stored duplicate of the inner access; otherwise it points at
    // the access itself.
    o.that_as_own_record = expert;
    // The counter is raised before it is returned, so the first id given is 101.
    o.next_usage_id = [this] { return ++counter_; };
    set_assoc_options(o);
  }
  Var *i_, *j_, *k_, *a_;
  Expression *whole_, *five_;
  Loop *body_, *outer_, *inner_, *single_;
  int counter_ = 100;
};

TEST_F(AssocUsagesUp, IndexNamingTheInnerVariableInAnyTermIsWidened) {
  use_options(false);
  Expression* ij = &add_linear(11, {{1, i_}, {1, j_}}, "I+J");
  Expression* ei = &add_linear(12, {{1, i_}}, "I");
  add_access(inner_, 1, {ij, ei});
  all_usages_up();
  ASSERT_EQ(outer_->var_access.size(), 1u);
  const VarAccess& c = outer_->var_access[0];
  EXPECT_EQ(c.index[0], whole_);
  EXPECT_EQ(c.index[1], ei);
  EXPECT_EQ(c.that, &inner_->var_access[0]);
  EXPECT_EQ(c.that_loop, inner_);
  // The pass starts at the children of a routine's body, so nothing is copied into the body.
  EXPECT_TRUE(body_->var_access.empty());
}

TEST_F(AssocUsagesUp, SingleIterationChildGivesItsFirstValueInBothForms) {
  Expression* ek = &add_linear(11, {{1, k_}}, "K");
  Expression* ik = &add_linear(12, {{1, i_}, {2, k_}}, "I+2*K");
  add_access(single_, 1, {ek, ik});
  for (bool expert : {true, false}) {
    // Copies are appended, so those of the first round must go; otherwise element 0 would still be
    // the old one.
    outer_->var_access.clear();
    use_options(expert);
    all_usages_up();
    const VarAccess& c = outer_->var_access[0];
    EXPECT_EQ(c.index[0]->text, "5");
    // K=5 turns I+2*K into I+10.
    EXPECT_EQ(c.index[1]->text, "I+10");  // not the bound alone
    EXPECT_TRUE(c.index[1]->unsaved);
    EXPECT_EQ(c.that->id, 1);
    // The id is the same in both forms; only the address tells a duplicate from the original
    // access.
    EXPECT_EQ(c.that == &single_->var_access[0], !expert);
  }
}

TEST_F(AssocUsagesUp, NonLinearIndexOfTheChildsVariableIsWidened) {
  use_options(false);
  Expression& idx = add_linear(11, {}, "IDX(J)");
  // With no terms to search, the name is looked for in the postfix, or in the text when there is
  // none, as for IDX(JJ).
  idx.linear = 0;
  idx.has_postfix = true;
  idx.postfix = "J;IDX;()";
  Expression& other = add_linear(12, {}, "IDX(JJ)");
  other.linear = 0;
  add_access(inner_, 1, {&idx, &other});
  all_usages_up();
  EXPECT_EQ(outer_->var_access[0].index[0], whole_);
  EXPECT_EQ(outer_->var_access[0].index[1], &other);  // JJ is not J
}

TEST_F(AssocUsagesUp, CopiesOfTheWholeRunHaveIdsOfTheirOwn) {
  use_options(false);
  Expression* ej = &add_linear(11, {{1, j_}}, "J");
  add_access(inner_, 1, {ej, ej});
  add_access(single_, 2, {ej, ej});
  // A third level: its access is copied into inner_ first, and that copy then goes on to outer_
  // with inner_'s own.
  Loop* deeper = add_loop(5, inner_, k_);
  add_access(deeper, 3, {ej, ej});
  all_usages_up();
  std::set<int> ids;
  size_t copies = 0;
  for (Loop* l : {outer_, inner_})
    for (const VarAccess& x : l->var_access)
      if (x.that) {
        ++copies;
        ids.insert(x.id);
      }
  EXPECT_EQ(copies, 4u);  // deeper into inner, then inner's two and single's one into outer
  // A set drops repeated ids, so equal sizes prove that none was given twice; here they are 101 to
  // 104.
  EXPECT_EQ(ids.size(), copies);
  EXPECT_EQ(*ids.begin(), 101);
}

}  // namespace
