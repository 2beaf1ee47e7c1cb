// Accesses of the merged tree named in the unit a directive goes into.
#include "expert/loops/unit_names.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/loops/tests/nest_model.h"
#include "model/globals.h"

namespace {

using namespace txm::model;
using loops_test::NestModel;
namespace el = txm::expert::loops;

// MAIN (unit 1) holds X(100,50) and calls SUB (unit 2) with X(1,J) for its
// dummy C: SUB's loop over I reads C(I+1) as statement 70, which the merged
// tree has as X(I+1,J).
class UnitNames : public testing::Test {
 public:
  void SetUp() override {
    reset_globals();
    x = var("X", 1, 2);
    c = var("C", 2, 1);
    k = var("K", 2, 0);
    associations.push_back({x, c});
    Loop& loaded = loops.emplace_back();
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
  void TearDown() override { reset_globals(); }

  Var* var(const std::string& name, int routine, int rank) {
    Var& v = vars.emplace_back(static_cast<int>(vars.size()) + 1);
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

TEST_F(UnitNames, IndexesOverLoopsBelowTheHolderAreWhole) {
  // The statement lies in a loop over K inside the holder's loop.
  Loop* inner = m.loop(12, "K", merged);
  inner->routine = 2;
  loops.front().var_access.front().index = {m.lin({{1, "K"}})};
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
  associations[0].push_back(d);  // SUB's C and D both stand for X somewhere
  EXPECT_EQ(el::member_in_unit(x, 2), nullptr);
  EXPECT_EQ(el::member_in_unit(x, 1), x);
  Var* y = var("Y", 1, 1);
  associations.push_back({y, var("E", 3, 1)});
  EXPECT_EQ(el::member_in_unit(y, 3)->name, "E");
  EXPECT_EQ(el::member_in_unit(y, 4), nullptr);
}

}  // namespace
