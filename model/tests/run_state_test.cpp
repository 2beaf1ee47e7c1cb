// The model a run works on: its own, or the one before it kept.
#include <gtest/gtest.h>

#include <memory>

#include "model/globals.h"
#include "model/id_index.h"
#include "model/run_state.h"

namespace txm::model::tests {
namespace {

Var& add_var(int id) {
  Var& v = vars().emplace_back();
  v.id = id;
  return v;
}

TEST(RunStateModel, ARunStartsEmptyAndTheOneBeforeIsCurrentAfterIt) {
  RunState outer;
  add_var(1);
  main_routine() = 3;
  prog_name() = "outer";
  ASSERT_NE(indexed_var(1), nullptr);
  {
    RunState inner;
    EXPECT_TRUE(vars().empty());
    EXPECT_EQ(main_routine(), 0);
    EXPECT_EQ(default_task(), -1);
    EXPECT_EQ(user_group(), -1);
    EXPECT_EQ(prog_name(), "");
    EXPECT_EQ(indexed_var(1), nullptr);  // the outer run's index is not this run's
    add_var(2);
    EXPECT_EQ(indexed_var(2), &vars()[0]);
  }
  ASSERT_EQ(vars().size(), 1u);
  EXPECT_EQ(vars()[0].id, 1);
  EXPECT_EQ(main_routine(), 3);
  EXPECT_EQ(prog_name(), "outer");
  EXPECT_EQ(indexed_var(1), &vars()[0]);
  EXPECT_EQ(indexed_var(2), nullptr);
}

TEST(RunStateModel, AKeptModelIsTheOneBuiltBefore) {
  RunState built;
  add_var(7);
  {
    RunState steps(RunState::Model::kept);
    ASSERT_EQ(vars().size(), 1u);
    EXPECT_EQ(indexed_var(7), &vars()[0]);
    add_var(8);
  }
  EXPECT_EQ(vars().size(), 2u);  // one model: what the steps added stays
}

TEST(RunStateModel, AStateMayEndBeforeTheOneMadeAfterIt) {
  RunState outer;
  add_var(1);
  auto first = std::make_unique<RunState>();
  add_var(2);
  auto second = std::make_unique<RunState>(RunState::Model::kept);
  first.reset();  // the kept model lives on with the second
  ASSERT_EQ(vars().size(), 1u);
  EXPECT_EQ(vars()[0].id, 2);
  second.reset();
  ASSERT_EQ(vars().size(), 1u);
  EXPECT_EQ(vars()[0].id, 1);  // the outer's again
}

// Counts the parts of its kind gone.
struct CountedPart {
  static int gone;
  ~CountedPart() { ++gone; }
};
int CountedPart::gone = 0;

TEST(RunStateModel, AStateKeptToTheEndIsFreedOnlyWhenTheNextKeptOneEnds) {
  RunState outer;
  add_var(1);
  CountedPart::gone = 0;
  const Var* first_var = nullptr;
  {
    RunState first;
    first.keep_until_process_end();
    first_var = &add_var(2);
    first.part<CountedPart>();
  }
  EXPECT_EQ(CountedPart::gone, 0);
  EXPECT_EQ(first_var->id, 2);  // its model held too
  ASSERT_EQ(vars().size(), 1u);
  EXPECT_EQ(vars()[0].id, 1);  // the outer's current again
  {
    RunState second;
    second.keep_until_process_end();
    second.part<CountedPart>();
    EXPECT_TRUE(vars().empty());
  }
  EXPECT_EQ(CountedPart::gone, 1);  // the first's, the second's held now
  {
    RunState plain;
    plain.part<CountedPart>();
  }
  EXPECT_EQ(CountedPart::gone, 2);  // a state not kept frees its own at once
}

// An operator's loop and place: the first loop that holds it, its first
// place there, as the lists grow after they were indexed.
TEST(OperatorIndex, FirstLoopAndFirstPlaceAsTheListsGrow) {
  RunState state;
  loops().resize(3);
  loops()[0].oper_ids = {10, 11, 12};
  loops()[1].oper_ids = {20, 11, 21, 20};
  EXPECT_EQ(indexed_oper_loop_pos(11), 0);
  EXPECT_EQ(indexed_oper_place(11), 1);
  EXPECT_EQ(indexed_oper_loop_pos(20), 1);
  EXPECT_EQ(indexed_oper_place(20), 0);
  EXPECT_EQ(indexed_oper_place(21), 2);
  EXPECT_EQ(indexed_oper_loop_pos(99), -1);
  EXPECT_EQ(indexed_oper_place(99), -1);
  loops()[2].oper_ids = {30, 99};  // a list filled after the index was made
  loops()[0].oper_ids.push_back(99);
  EXPECT_EQ(indexed_oper_loop_pos(99), 0);
  EXPECT_EQ(indexed_oper_place(99), 3);
  EXPECT_EQ(indexed_oper_place(30), 0);
  loops().emplace_back();
  loops().back().oper_ids = {40};
  EXPECT_EQ(indexed_oper_loop_pos(40), 3);
  EXPECT_EQ(indexed_oper_place(40), 0);
}

}  // namespace
}  // namespace txm::model::tests
