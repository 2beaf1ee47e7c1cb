// Accesses of the merged tree named in the unit a directive goes into.
#include "expert/loops/unit_names.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/loops/tests/nest_model.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
namespace el = txm::expert::loops;

// MAIN (unit 1) holds X(100,50) and calls SUB (unit 2) with X(1,J) for its
// dummy C: SUB's loop over I reads C(I+1) as statement 70, which the merged
// tree has as X(I+1,J).
class UnitNames : public testing::Test {
 public:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    x = var("X", 1, 2);
    c = var("C", 2, 1);
    k = var("K", 2, 0);
    associations().push_back({x, c});
    Loop& loaded = loops().emplace_back();
    loaded.id = 5, loaded.routine = 2, loaded.line = 10, loaded.var_name = "I";
    loaded.oper_ids = {70};
    VarAccess own;
    own.id = 900, own.var = c, own.mode = 'R', own.oper = 70;
    own.index = {m.i(1)};
    loaded.var_access.push_back(own);
    merged = m.loop(10, "I");
    merged->routine = 2;
    read = m.access(merged, x, 'R', {m.i(1), m.j()});
    read->id = 900;
    read->oper = 70;
  }
  void TearDown() override { txm::model::tests::fresh_run_state(); }

  Var* var(const std::string& name, int routine, int rank) {
    Var& v = vars().emplace_back(static_cast<int>(vars().size()) + 1);
    v.name = name, v.routine = routine, v.rank = rank;
    return &v;
  }

  NestModel m;
  Var *x = nullptr, *c = nullptr, *k = nullptr;
  Loop* merged = nullptr;
  VarAccess* read = nullptr;
};

TEST_F(UnitNames, AnAccessOfACalledUnitKeepsItsOwnNames) {
  const el::UnitAccess u = el::access_in_unit(*read, merged, 2);
  EXPECT_EQ(u.var, c);
  EXPECT_TRUE(u.exact);
  EXPECT_EQ(el::unit_access_text(u, ":"), "C(I+1)");
  EXPECT_EQ(el::unit_of_operator(70), 2);
}

TEST_F(UnitNames, TheCallersNamesInTheCallersFile) {
  // Copied up into MAIN's loop over J: X(:,J), the callee's I a whole range.
  Loop* outer = m.loop(20, "J");
  outer->routine = 1;
  VarAccess up = *read;
  up.id = 901;
  up.that = read;
  up.that_loop = merged;
  Expression* whole = m.lin({{1, ""}});
  whole->text = ":";
  whole->monoms.clear();
  up.index = {whole, m.j()};
  up.index[1]->monoms[0].var = var("J", 1, 0);
  const el::UnitAccess u = el::access_in_unit(up, outer, 1);
  EXPECT_EQ(u.var, x);
  EXPECT_EQ(el::unit_access_text(u, ":"), "X(:,J)");
  // A variable of the callee in an index is no name of MAIN's.
  up.index[1] = m.lin({{1, "K"}});
  up.index[1]->monoms[0].var = k;
  const el::UnitAccess v = el::access_in_unit(up, outer, 1);
  EXPECT_EQ(el::unit_access_text(v, ":"), "X(:,:)");
  EXPECT_FALSE(v.exact);
}

// MAIN's loop over J calls SUB (statement 60) passing J for SUB's dummy J,
// which SUB's statement indexes by: X(:,J) in MAIN.
class CalleeDummies : public UnitNames {
 public:
  void SetUp() override {
    UnitNames::SetUp();
    main_j = var("J", 1, 0);
    main_k = var("K", 1, 0);
    sub_j = var("J", 2, 0);
    Routine& main_unit = routines().emplace_back();
    main_unit.id = 1, main_unit.name = "MAIN";
    Routine& sub = routines().emplace_back();
    sub.id = 2, sub.name = "SUB", sub.dummies = {c, sub_j};
    Loop& caller = loops().emplace_back();
    caller.id = 6, caller.routine = 1, caller.line = 20, caller.var_name = "J";
    caller.oper_ids = {60, 61};
    outer = m.loop(20, "J");
    outer->oper_ids = {60, 70};
    outer->children.push_back(merged);
    merged->parent = outer;
    up = *read;
    up.id = 901, up.that = read, up.that_loop = merged;
    Expression* whole = m.lin({{1, ""}});
    whole->text = ":";
    whole->monoms.clear();
    up.index = {whole, m.j()};
    up.index[1]->monoms[0].var = sub_j;
  }
  void call(int oper, const char* actual) {
    Call& k = calls().emplace_back();
    k.oper = oper, k.callee = &routines().back();
    k.args = {m.lin({{1, "X"}}), m.lin({{1, actual}})};
  }
  std::string text() { return el::unit_access_text(el::access_in_unit(up, outer, 1), ":"); }

  Var *main_j = nullptr, *main_k = nullptr, *sub_j = nullptr;
  Loop* outer = nullptr;
  VarAccess up;
};

TEST_F(CalleeDummies, ADummyTheCallBindsToTheCallersVariableOfItsName) {
  call(60, "J");
  EXPECT_EQ(text(), "X(:,J)");
  // Without a holder the caller's names are the access's own.
  EXPECT_EQ(el::unit_access_text(el::access_in_unit(up, nullptr, 1), ":"), "X(:,:)");
}

TEST_F(CalleeDummies, ADummyGivenAnotherVariableOrAnExpressionIsWhole) {
  call(60, "K");
  EXPECT_EQ(text(), "X(:,:)");  // J would name MAIN's J, not the K passed
  calls().clear();
  call(60, "J+1");
  EXPECT_EQ(text(), "X(:,:)");
}

TEST_F(CalleeDummies, CallsBelowTheHolderThatDisagreeLeaveItWhole) {
  call(60, "J");
  outer->oper_ids.push_back(61);
  call(61, "K");
  EXPECT_EQ(text(), "X(:,:)");
  // A call made outside the holder's subtree does not count.
  outer->oper_ids.pop_back();
  EXPECT_EQ(text(), "X(:,J)");
}

TEST_F(CalleeDummies, ALocalOfTheCalleeNamedLikeTheCallersIsNoName) {
  call(60, "J");
  routines().back().dummies = {c};  // SUB's J is its own
  EXPECT_EQ(text(), "X(:,:)");
}

TEST_F(UnitNames, IndexesOverLoopsBelowTheHolderAreWhole) {
  // The statement lies in a loop over K inside the holder's loop.
  Loop* inner = m.loop(12, "K", merged);
  inner->routine = 2;
  loops().front().var_access.front().index = {m.lin({{1, "K"}})};
  VarAccess up = *read;
  up.that = read;
  up.that_loop = inner;
  const el::UnitAccess u = el::access_in_unit(up, merged, 2);
  EXPECT_EQ(u.var, c);
  EXPECT_FALSE(u.exact);
  EXPECT_EQ(el::unit_access_text(u, ":"), "C(:)");
  // Before the statement itself its index stands.
  EXPECT_EQ(el::unit_access_text(el::access_in_unit(up, nullptr, 2), ":"), "C(K)");
}

TEST_F(UnitNames, ADummyBoundToTwoArraysOrTwoDummiesOfOneArray) {
  Var* d = var("D", 2, 1);
  associations()[0].push_back(d);  // SUB's C and D both stand for X somewhere
  EXPECT_EQ(el::member_in_unit(x, 2), nullptr);
  EXPECT_EQ(el::member_in_unit(x, 1), x);
  Var* y = var("Y", 1, 1);
  associations().push_back({y, var("E", 3, 1)});
  EXPECT_EQ(el::member_in_unit(y, 3)->name, "E");
  EXPECT_EQ(el::member_in_unit(y, 4), nullptr);
}

}  // namespace

namespace {

// A loop of many accesses answers as the scan of its list did: the first
// own access of the id (a copied-up one never), and one added later too.
TEST_F(UnitNames, ALargeLoopsOwnAccessIsFoundByItsId) {
  Loop& loaded = loops().front();
  VarAccess copied;
  copied.id = 1050, copied.var = c, copied.mode = 'R', copied.oper = 70, copied.that = read;
  loaded.var_access.push_back(copied);
  for (int id = 1000; id < 1100; ++id) {
    VarAccess own;
    own.id = id, own.var = c, own.mode = 'R', own.oper = 70;
    loaded.var_access.push_back(own);
  }
  VarAccess again = loaded.var_access[61];  // id 1060 a second time
  loaded.var_access.push_back(again);
  const auto own_of = [&](int id) -> const VarAccess* {
    for (const VarAccess& x : loaded.var_access)
      if (!x.that && x.id == id) return &x;
    return nullptr;
  };
  for (int id : {900, 1000, 1050, 1060, 1099, 1100, 7}) {
    VarAccess ask;
    ask.id = id, ask.oper = 70;
    EXPECT_EQ(el::source_access(ask), own_of(id)) << id;
  }
  VarAccess late;
  late.id = 2000, late.var = c, late.mode = 'W', late.oper = 70;
  loaded.var_access.push_back(late);
  VarAccess ask;
  ask.id = 2000, ask.oper = 70;
  EXPECT_EQ(el::source_access(ask), &loaded.var_access.back());
}

}  // namespace
