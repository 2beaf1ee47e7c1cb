/*
 * Checks how called units are merged into their callers' loop trees. The first tests set
 * associations, offsets and var_stack by hand and call the index mapping or the expression copy
 * directly. The others build routines, loops and calls, run build_associations and then read the
 * merged tree from routines(), beside the source loops, which stay as they were built apart from
 * their list of copies. The CallEffects tests reuse one caller and callee and vary the argument
 * text or what the callee's body does.
 */
#include <gtest/gtest.h>

#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/model_test.h"
#include "passes/assoc/assoc_options.h"
#include "passes/assoc/associations.h"
#include "passes/assoc/call_effects.h"
#include "passes/assoc/normalize.h"

using namespace txm::passes::assoc;
using namespace txm::model;
using txm::model::tests::add_linear;
using txm::model::tests::add_postfix;
using txm::model::tests::add_var;
using txm::model::tests::ModelTest;

namespace {

class AssocMerge : public ModelTest {
 protected:
  // The association state is reset for each test, so that nothing bound or copied for an earlier
  // model is found again.
  void SetUp() override {
    ModelTest::SetUp();
    reset_assoc_state();
    AssocOptions o;
    o.trace = false;
    set_assoc_options(o);
  }
  Loop& add_loop(int id, int line, Loop* parent, Var* var = nullptr) {
    Loop l;
    l.id = id;
    l.line = line;
    l.var = var;
    if (var) l.var_name = var->name;
    l.parent = parent;
    // The child pointer and the returned reference name the stored record, not the local l. Tests
    // hold them across later additions, so loops() must not move its records.
    loops().push_back(l);
    if (parent) parent->children.push_back(&loops().back());
    return loops().back();
  }
  Routine& add_routine(int id, const std::string& name, Loop* root) {
    Routine r;
    r.id = id;
    r.name = name;
    r.root = root;
    routines().push_back(r);
    return routines().back();
  }
  // A call on operator oper of loop l.
  void add_call(Loop& l, int oper, Routine* callee, std::vector<Expression*> args) {
    // Operator ids and lines run in parallel, one of each per call; the call is placed on the line
    // after the loop's.
    l.oper_ids.push_back(oper);
    l.oper_lines.push_back(l.line + 1);
    Call c;
    // Ids count from 1 in order of addition, so calls()[0] has id 1.
    c.id = static_cast<int>(calls().size()) + 1;
    c.oper = oper;
    c.callee = callee;
    c.args = std::move(args);
    calls().push_back(c);
  }
  Expression* arg(int id, const std::string& text) {
    Expression& e = add_postfix(id, text, text);
    return &e;
  }
};

// X(I) of a unit called with A(1,J) stands for A(I,J).
TEST_F(AssocMerge, FormalIndexesMappedThroughTheActualElement) {
  Var& a = add_var(1, "A", 1, 2);
  Var& x = add_var(2, "X", 2, 1);
  Var& i = add_var(3, "I", 2);
  Var& j = add_var(4, "J", 1);
  Expression* one = &add_linear(1, {{1, nullptr}}, "1");
  Expression* ei = &add_linear(2, {{1, &i}}, "I");
  Expression* ej = &add_linear(3, {{1, &j}}, "J");
  VarAccess actual;
  actual.var = &a;
  actual.index = {one, ej};
  // Sharing A's group is what makes A an associate of X; add_var alone leaves them unrelated.
  x.assoc_group = a.assoc_group;
  associations() = {{&a, &x}};
  // Runs parallel to associations: null for A, which is the array itself, and the actual access
  // for X.
  association_offsets() = {{nullptr, &actual}};
  // Bottom first: A lies below X and is therefore the outermost of the group.
  var_stack() = {&a, &j, &x, &i};
  VarAccess use;
  use.var = &x;
  use.index = {ei};
  bind_usage_to_assoc(use);
  EXPECT_EQ(use.var, &a);
  ASSERT_EQ(use.index.size(), 2u);
  EXPECT_EQ(use.index[0]->text, "I");
  EXPECT_EQ(use.index[1]->text, "J");
}

// X(I) of a unit called with A(J) stands for A(J+I-1); a formal of more
// dimensions than the actual's array has no such index: the whole range.
TEST_F(AssocMerge, FormalIndexMovedByTheActualElementOrWholeRange) {
  Var& a = add_var(1, "A", 1, 1);
  Var& x = add_var(2, "X", 2, 1);
  Var& y = add_var(3, "Y", 2, 2);
  Var& i = add_var(4, "I", 2);
  Var& j = add_var(5, "J", 1);
  Expression* ei = &add_linear(1, {{1, &i}}, "I");
  Expression* ej = &add_linear(2, {{1, &j}}, "J");
  Expression& whole = add_linear(3, {}, ":");
  whole.linear = 0;
  VarAccess actual;
  actual.var = &a;
  actual.index = {ej};
  x.assoc_group = a.assoc_group;
  y.assoc_group = a.assoc_group;
  associations() = {{&a, &x, &y}};
  association_offsets() = {{nullptr, &actual, &actual}};
  var_stack() = {&a, &j, &x, &y, &i};
  VarAccess use;
  use.var = &x;
  use.index = {ei};
  bind_usage_to_assoc(use);
  EXPECT_EQ(use.var, &a);
  ASSERT_EQ(use.index.size(), 1u);
  // X(1) is the element passed, so I=1 must give A(J); with J=3 and I=4 the access is A(6).
  EXPECT_EQ(use.index[0]->text, "J+I-1");  // not J alone
  EXPECT_TRUE(use.index[0]->unsaved);

  VarAccess two;
  two.var = &y;
  two.index = {ei, ei};
  bind_usage_to_assoc(two);
  EXPECT_EQ(two.var, &a);
  ASSERT_EQ(two.index.size(), 1u);  // as many indexes as A has dimensions
  // The ":" record already in the model is used, not a copy of it.
  EXPECT_EQ(two.index[0], &whole);
}

// Q is no variable of the model, so its operand must pass through untouched while N is looked up
// on the stack.
TEST_F(AssocMerge, PostfixOperandOfNoStackedVariableIsKept) {
  Var& n = add_var(1, "N", 1);
  var_stack() = {&n};
  Expression& e = add_postfix(1, "N;Q;+;2;*", "(N+Q)*2");
  Expression* c = copy_expr_normalized(&e);
  // The new postfix ends every item with ";", the last one included, though the source had none
  // there.
  EXPECT_EQ(c->postfix, "N;Q;+;2;*;");
  EXPECT_EQ(c->text, "(N+Q)*2");
  EXPECT_EQ(copy_expr_normalized(nullptr), nullptr);
}

// SUB is called twice from one loop, at operators 5 and 6, each time with A for its dummy X. Both
// calls must bring in their own copy of loop 11, bound to A.
TEST_F(AssocMerge, CalledBodyMergedOncePerCallAndArrayAssociated) {
  Var& a = add_var(1, "A", 1, 1);
  Var& x = add_var(2, "X", 2, 1);
  Loop& main_body = add_loop(1, 1, nullptr);
  Loop& outer = add_loop(2, 2, &main_body);
  Loop& sub_body = add_loop(10, 10, nullptr);
  Loop& sub_loop = add_loop(11, 11, &sub_body);
  add_routine(1, "MAIN", &main_body);
  Routine& sub = add_routine(2, "SUB", &sub_body);
  sub.dummies = {&x};
  VarAccess pass;
  pass.id = 1;
  pass.var = &a;
  pass.mode = 'x';
  outer.var_access.push_back(pass);
  add_call(outer, 5, &sub, {arg(1, "A")});
  add_call(outer, 6, &sub, {arg(2, "A")});
  VarAccess w;
  w.id = 2;
  w.var = &x;
  w.mode = 'W';
  sub_loop.var_access.push_back(w);

  // Gives the loops their routine ids before they are copied; the merged loop is later expected to
  // carry 2, SUB's id, although it hangs under MAIN.
  set_routine_ids();
  build_associations();
  Loop* merged = routines()[0].root->children[0];
  // The root's child is now a merged record standing in the place of the source loop.
  ASSERT_NE(merged, &outer);
  ASSERT_EQ(merged->children.size(), 2u);
  // The children are SUB's loop 11, not its body 10: a called body is dissolved into the calling
  // loop.
  EXPECT_EQ(merged->children[0]->id, 11);
  EXPECT_EQ(merged->children[1]->id, 11);
  EXPECT_NE(merged->children[0], merged->children[1]);
  EXPECT_EQ(merged->children[0]->parent, merged);
  EXPECT_EQ(merged->children[0]->var_access[0].var, &a);
  EXPECT_EQ(merged->children[0]->routine, 2);
  ASSERT_EQ(associations().size(), 1u);
  EXPECT_EQ(associations()[0], (std::vector<Var*>{&a, &x}));
  ASSERT_EQ(association_offsets()[0].size(), 2u);
  // The offset points at the access in the source loop, not at the one in its merged copy.
  EXPECT_EQ(association_offsets()[0][1], &outer.var_access[0]);
  // Both merged records and the loop in its own unit's tree.
  EXPECT_EQ(sub_loop.copies.size(), 3u);
  // The loop's own record comes after the two merged ones.
  EXPECT_EQ(sub_loop.copies[2], &sub_loop);
  EXPECT_TRUE(associations_built());
  // Each merged record knows the call it came in by; the loops of the
  // units' own trees came by none.
  ASSERT_EQ(merged->children[0]->via_calls.size(), 1u);
  ASSERT_EQ(merged->children[1]->via_calls.size(), 1u);
  EXPECT_EQ(merged->children[0]->via_calls[0]->oper, calls()[0].oper);
  EXPECT_EQ(merged->children[1]->via_calls[0]->oper, calls()[1].oper);
  EXPECT_TRUE(merged->via_calls.empty());
  EXPECT_TRUE(sub_loop.via_calls.empty());
}

// SUB calls itself, the outer call passes nothing for two dummies and the inner one passes a null
// argument. The merge must end with one copy of loop 11, and with no actual to bind to, X and Y
// form no association.
TEST_F(AssocMerge, RecursionAndMissingArgumentsEnd) {
  add_var(1, "A", 1, 1);
  Var& x = add_var(2, "X", 2, 1);
  Var& y = add_var(3, "Y", 2, 1);
  Loop& main_body = add_loop(1, 1, nullptr);
  Loop& sub_body = add_loop(10, 10, nullptr);
  add_loop(11, 11, &sub_body);
  add_routine(1, "MAIN", &main_body);
  Routine& sub = add_routine(2, "SUB", &sub_body);
  sub.dummies = {&x, &y};
  add_call(main_body, 5, &sub, {});
  add_call(sub_body, 15, &sub, {nullptr});
  build_associations();
  ASSERT_EQ(routines()[0].root->children.size(), 1u);
  EXPECT_EQ(routines()[0].root->children[0]->id, 11);
  EXPECT_TRUE(associations().empty());
}

// One callee has a null root and the other call has no callee at all; neither adds a child, so
// loop 2 stays the only one.
TEST_F(AssocMerge, CallOfUnitWithoutBodyLeavesTheLoop) {
  Loop& main_body = add_loop(1, 1, nullptr);
  add_loop(2, 2, &main_body);
  add_routine(1, "MAIN", &main_body);
  Routine& lib = add_routine(2, "LIB", nullptr);
  add_call(main_body, 5, &lib, {});
  add_call(main_body, 6, nullptr, {});
  build_associations();
  EXPECT_EQ(routines()[0].root->children.size(), 1u);
}

// A unit called along many call paths: each path gets a loop record of its
// own, with the loop's id, but the copies' expressions that come out equal
// are one record, and the called bodies themselves leave no loop record.
TEST_F(AssocMerge, CopiesAlongCallPathsShareTheirEqualExpressions) {
  Var& a = add_var(1, "A", 1, 1);
  Var& x = add_var(2, "X", 2, 1);
  Var& i = add_var(3, "I", 2);
  Expression* two = &add_linear(1, {{2, nullptr}}, "2");
  Expression* hundred = &add_linear(2, {{100, nullptr}}, "100");
  Expression* ei = &add_linear(3, {{1, &i}}, "I");
  Loop& main_body = add_loop(1, 1, nullptr);
  Loop& sub_body = add_loop(10, 10, nullptr);
  Loop& sub_loop = add_loop(11, 11, &sub_body, &i);
  sub_loop.first = two;
  sub_loop.last = hundred;
  add_routine(1, "MAIN", &main_body);
  Routine& sub = add_routine(2, "SUB", &sub_body);
  sub.dummies = {&x};
  VarAccess pass;
  pass.var = &a;
  pass.mode = 'x';
  main_body.var_access.push_back(pass);
  // Five calls, at operators 20 to 24, give five call paths to the same loop.
  for (int c = 0; c < 5; ++c) add_call(main_body, 20 + c, &sub, {arg(10 + c, "A")});
  VarAccess w;
  w.var = &x;
  w.mode = 'W';
  w.index = {ei};
  sub_loop.var_access.push_back(w);

  build_associations();
  const Loop* body = routines()[0].root;
  ASSERT_EQ(body->children.size(), 5u);
  for (const Loop* c : body->children) {
    EXPECT_EQ(c->id, 11);
    EXPECT_NE(c, &sub_loop);
    // Pointers are compared, not texts: the bounds of all five copies must be the same record.
    EXPECT_EQ(c->first, body->children[0]->first);
    EXPECT_EQ(c->last, body->children[0]->last);
    ASSERT_EQ(c->var_access.size(), 1u);
    EXPECT_EQ(c->var_access[0].var, &a);
    EXPECT_EQ(c->var_access[0].index[0], body->children[0]->var_access[0].index[0]);
  }
  EXPECT_EQ(body->children[0]->first->text, "2");
  EXPECT_EQ(body->children[0]->var_access[0].index[0]->text, "I");
  EXPECT_NE(body->children[0]->var_access[0].index[0], ei);  // a copy, as before
  // The main body and one record per call path: none for the called bodies.
  EXPECT_EQ(merged_loops().size(), 6u);
  // One record each for "2", "100" and "I"; without sharing, five copies of three expressions
  // would make 15.
  EXPECT_EQ(normalized_expressions().size(), 3u);
  // The five merged records and the loop's own.
  EXPECT_EQ(sub_loop.copies.size(), 6u);
}

// An expression a pass made stays a record of its own in every copy: each
// is written as a row of its own.
TEST_F(AssocMerge, MadeExpressionsAreNotShared) {
  Var& n = add_var(1, "N", 1);
  var_stack() = {&n};
  Expression& made = add_linear(1, {{1, &n}, {1, nullptr}}, "N+1");
  // This mark is what sets the expression apart from the loaded one below, which is shared.
  made.unsaved = 1;
  Expression& loaded = add_linear(2, {{1, &n}}, "N");
  EXPECT_NE(copy_expr_normalized(&made), copy_expr_normalized(&made));
  EXPECT_EQ(copy_expr_normalized(&loaded), copy_expr_normalized(&loaded));
  // A copy whose source changed since is another record.
  Expression* before = copy_expr_normalized(&loaded);
  // Sharing needs equality in every field, so one changed field is enough to part the new copy
  // from the kept one.
  loaded.calculated = 0;
  EXPECT_NE(copy_expr_normalized(&loaded), before);
}

// MAIN: DO J / CALL SUB(<actual>) with the call's argument access A(1,J);
// SUB's body and its loop, whose dummy X it writes.
class CallEffects : public AssocMerge {
 protected:
  void build(const std::string& actual) {
    a = &add_var(1, "A", 1, 2);
    x = &add_var(2, "X", 2, 1);
    Loop& main_body = add_loop(1, 1, nullptr);
    Loop& outer = add_loop(2, 2, &main_body);
    sub_body = &add_loop(10, 10, nullptr);
    sub_loop = &add_loop(11, 11, sub_body);
    add_routine(1, "MAIN", &main_body);
    Routine& sub = add_routine(2, "SUB", sub_body);
    sub.dummies = {x};
    VarAccess pass;
    pass.id = 1;
    // The access carries no index, so its text is "A()" and try_compare does not match it with
    // "A(1,J)". The binding has to come from the argument naming A, the only array passed.
    pass.var = a;
    pass.mode = 'x';
    outer.var_access.push_back(pass);
    add_call(outer, 5, &sub, {arg(1, actual)});
    Var& i = add_var(3, "I", 2);
    VarAccess w;
    w.id = 2;
    w.var = x;
    w.mode = 'W';
    w.index = {&add_linear(1, {{1, &i}}, "I")};
    sub_loop->var_access.push_back(w);
  }
  // Meaningful after build_associations only; before it, this is still the source loop.
  Loop* merged_outer() const { return routines()[0].root->children[0]; }

  Var* a = nullptr;
  Var* x = nullptr;
  Loop* sub_body = nullptr;
  Loop* sub_loop = nullptr;
};

// A plain reference is the name alone or the name with one closed pair of parentheses that ends
// the text. Blanks and letter case do not matter. An expression around it, a second pair as in
// "X(1)(2:3)" or an open one as in "X(1" disqualifies it.
TEST(NamesVariable, PlainReferencesOnly) {
  Var v;
  v.name = "X";
  struct Case {
    const char* text;
    bool names;
  };
  const Case cases[] = {{"X", true},          {"X(1,J)", true},   {" x(1, j) ", true}, {"X(I+1,J)", true},
                        {"1.5", false},       {"X(1,J)+1.0", false}, {"2*X", false},   {"XY(1)", false},
                        {"X(1)(2:3)", false}, {"", false},        {"(X)", false},      {"X(1", false}};
  for (const Case& c : cases) EXPECT_EQ(names_variable(c.text, v), c.names) << c.text;
}

TEST_F(CallEffects, TheOnlyArrayPassedIsTheActualWhenTheArgumentNamesIt) {
  build("A(1,J)");
  build_associations();
  ASSERT_EQ(associations().size(), 1u);
  EXPECT_EQ(associations()[0], (std::vector<Var*>{a, x}));
  EXPECT_EQ(merged_outer()->children[0]->var_access[0].var, a);
  EXPECT_EQ(unbound_actual(&calls()[0]), 0);
}

// A is still the only array passed, but "1.5" does not name it. X must then keep its own name in
// the merged loop, and the call reports an unbound actual.
TEST_F(CallEffects, AConstantForAnArrayDummyStaysUnbound) {
  build("1.5");
  build_associations();
  EXPECT_TRUE(associations().empty());
  EXPECT_EQ(merged_outer()->children[0]->var_access[0].var, x);
  EXPECT_EQ(unbound_actual(&calls()[0]), 1);
}

// The flag sits on SUB's body, which gets no merged record, so it has to move to the calling loop
// and the root. Loop 11 lies below that body and stays clear.
TEST_F(CallEffects, InputOutputOfTheCalleeReachesTheCallingLoopAndUp) {
  build("A(1,J)");
  sub_body->is_io = 1;
  build_associations();
  EXPECT_EQ(merged_outer()->is_io, 1);
  EXPECT_EQ(routines()[0].root->is_io, 1);
  EXPECT_EQ(merged_outer()->children[0]->is_io, 0);
}

// The exit is copied with its id to DO J and to MAIN's body, the loops around the call. Loop 11 is
// not around it and gets none.
TEST_F(CallEffects, AStopOfTheCalleeBecomesAnExitOfEveryLoopAroundTheCall) {
  build("A(1,J)");
  Depend stop;
  stop.id = 7;
  stop.kind = DEP_EXIT;
  sub_body->depends.push_back(stop);
  build_associations();
  ASSERT_EQ(merged_outer()->depends.size(), 1u);
  EXPECT_EQ(merged_outer()->depends[0].kind, DEP_EXIT);
  EXPECT_EQ(merged_outer()->depends[0].id, 7);
  EXPECT_EQ(routines()[0].root->depends.size(), 1u);
  EXPECT_TRUE(merged_outer()->children[0]->depends.empty());
}

// The counterpart of the stop: an exit the calling loop has itself ends that loop only, so MAIN's
// body must not receive it.
TEST_F(CallEffects, AnExitOfALoopOfItsOwnStaysWithIt) {
  build("A(1,J)");
  Depend jump;
  jump.id = 8;
  jump.kind = DEP_EXIT;
  loops()[1].depends.push_back(jump);  // MAIN's DO J, left by a jump to the body
  build_associations();
  EXPECT_EQ(merged_outer()->depends.size(), 1u);
  EXPECT_TRUE(routines()[0].root->depends.empty());
}

}  // namespace
