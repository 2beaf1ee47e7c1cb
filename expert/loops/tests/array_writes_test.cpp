// The accesses of a loop that may write an array's association.
#include "expert/loops/array_writes.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
namespace el = txm::expert::loops;

// Builds one loop with six accesses and checks which of them count as possible writes of an array
// or its association group, first by a plain call, then while an index object is alive, then after
// it is gone. The answers must agree, and they point into the loop's own access list.
TEST(ArrayWrites, AnyAccessButAReadOfTheArrayOrItsGroup) {
  txm::model::tests::fresh_run_state();
  std::deque<Var> held(3);
  Var *a = &held[0], *b = &held[1], *c = &held[2];
  associations().push_back({b, a});
  Loop l;
  for (auto [var, mode] : {std::pair<Var*, char>{a, 'W'}, {a, 'R'}, {b, 'C'}, {c, 'W'}, {nullptr, 'W'}, {b, 'W'}}) {
    VarAccess& x = l.var_access.emplace_back();
    x.var = var;
    x.mode = mode;
  }
  // Entry 1 only reads a, 3 is c's and 4 has no variable, which leaves 0, 2 and 5.
  const std::vector<const VarAccess*> of_a{&l.var_access[0], &l.var_access[2], &l.var_access[5]};
  EXPECT_EQ(el::array_writes(l, *a), of_a);
  EXPECT_EQ(el::array_writes(l, *c), (std::vector<const VarAccess*>{&l.var_access[3]}));
  {
    el::ArrayWrites index;
    EXPECT_EQ(el::array_writes(l, *a), of_a);
    // Equal addresses show that the second query returns the stored list, not a new one.
    EXPECT_EQ(&index.of(l, *a), &index.of(l, *a));
    EXPECT_EQ(el::array_writes(l, *c), (std::vector<const VarAccess*>{&l.var_access[3]}));
  }
  l.var_access.emplace_back().var = c;  // the list read again without the index
  l.var_access.back().mode = 'W';
  EXPECT_EQ(el::array_writes(l, *c).size(), 2u);
  txm::model::tests::fresh_run_state();
}

}  // namespace
