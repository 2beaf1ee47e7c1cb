/*
 * Checks how loop-graph nodes are built, first into a local list from a loop body, then through
 * the shared array graph from the main routine. Both tests fill process-wide tables of variables
 * and routines, so each resets them before it starts and again at its end. The second also plants
 * old nodes and arcs, to see that the rebuild leaves none of them.
 */
#include "expert/loops/loop_graph.h"

#include <gtest/gtest.h>

#include <vector>

#include "expert/loops/tests/nest_model.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using txm::expert::loops::tests::NestModel;
using txm::expert::loops::LoopNode;
using txm::model::Loop;

void add_global_var(const char* name, int rank) {
  txm::model::Var v;
  // The size is read before the push, so ids start at 1 in an empty table.
  v.id = static_cast<int>(txm::model::vars().size()) + 1;
  v.name = name;
  v.rank = rank;
  txm::model::vars().push_back(v);
}

TEST(LoopGraph, ArraysThenOneNodePerNestBodyFirst) {
  txm::model::tests::fresh_run_state();
  add_global_var("A", 2);
  add_global_var("S", 0);
  add_global_var("B", 1);
  add_global_var("TEMPLATE", 1);  // the loader's last variable gets no node
  NestModel m;
  Loop* body = m.loop(1, "");
  Loop* k = m.loop(5, "K", body, true);  // tightly nested in the body: joins its node
  Loop* j = m.loop(10, "J", body);
  Loop* i = m.loop(11, "I", j, true);
  Loop* l = m.loop(12, "L", i, true);
  Loop* n = m.loop(30, "N", body);
  txm::expert::loops::LoopNodes nodes;
  txm::expert::loops::make_loop_nodes(nodes, body, body);
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].var->name, "A");
  EXPECT_EQ(nodes[1].var->name, "B");
  EXPECT_EQ(nodes[2].loops, (std::vector<Loop*>{body, k}));
  EXPECT_EQ(nodes[3].loops, (std::vector<Loop*>{j, i, l}));
  EXPECT_EQ(nodes[4].loops, (std::vector<Loop*>{n}));
  // Looks up a middle loop, not the head, and expects the address of the list's own element.
  EXPECT_EQ(txm::expert::loops::nest_of_loop(nodes, i), &nodes[3]);
  txm::model::tests::fresh_run_state();
}

TEST(LoopGraph, ReplacesTheArrayGraphWithNoArcLeft) {
  txm::model::tests::fresh_run_state();
  namespace sch = txm::expert::schemes;
  txm::model::tests::fresh_run_state();
  add_global_var("A", 1);
  add_global_var("TEMPLATE", 1);
  NestModel m;
  Loop* body = m.loop(1, "");
  m.loop(10, "I", body);
  txm::model::Routine r;
  r.root = body;
  txm::model::routines().push_back(r);
  // Index of the routine just pushed, which is 0 because the reset came first.
  txm::model::main_routine() = 0;
  // What the array graph left: nodes with arcs in their lists.
  for (int k = 0; k < 5; ++k) sch::array_graph().nodes.emplace_back();
  sch::array_graph().arc_lists.assign(5, sch::ArcList(1));
  sch::array_graph().arcs.emplace_back();
  // This list points into arcs, so the two must be emptied together or the pointer would dangle.
  sch::scheme_arcs().push_back(&sch::array_graph().arcs.back());
  auto& nodes = txm::expert::loops::make_loop_graph();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[2].id, 2);
  ASSERT_EQ(sch::array_graph().arc_lists.size(), nodes.size());
  for (const auto& l : sch::array_graph().arc_lists) EXPECT_TRUE(l.empty());
  EXPECT_TRUE(sch::array_graph().arcs.empty());
  EXPECT_TRUE(sch::scheme_arcs().empty());
  txm::model::tests::fresh_run_state();
}

}  // namespace
