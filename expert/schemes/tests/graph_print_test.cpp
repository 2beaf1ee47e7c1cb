// The printed forms of arcs and of the graph.
#include "expert/schemes/graph_print.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/schemes/tests/graph_test_model.h"

namespace {

using namespace txm::expert::schemes;
using txm::expert::schemes::tests::GraphModel;

std::string printed_arc(const GraphNode* p, const GraphNode* q, int type, const GraphArc* arc) {
  testing::internal::CaptureStdout();
  print_arc(p, q, "arc", type, arc);
  return testing::internal::GetCapturedStdout();
}

// The type picks the sign between the ends: == for 0, - for 1, ~ for 2, -...- for 3, and none for
// another value such as 7. Index expressions appear only with types 0 and 1.
TEST(GraphPrint, ArcLinesByType) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 2), 1);
  GraphNode* B = m.node(m.var("B", 1), 0);
  // A node without a variable stands for a loop and is printed by the line of the loop it holds,
  // here 42.
  GraphNode* L = m.node(nullptr, -1, true);
  txm::model::Loop loop;
  loop.line = 42;
  L->loops.push_back(&loop);
  // Two expressions on one end check the comma between them; 0.5 is exact in a float, so its ten
  // decimals are predictable.
  GraphArc arc = GraphModel::arc(A, {m.lin({{1, "I"}, {1, ""}}), m.lin({{1, "J"}})}, B, {m.lin({{2, "I"}})}, 0.5f);
  struct Case {
    const GraphNode* p;
    const GraphNode* q;
    int type;
    const GraphArc* arc;
    const char* want;
  };
  const Case cases[] = {
      {A, B, 0, &arc, "arc node 1.A'1 (I+1,J) == node 1.B'0(2*I) w=0.5000000000\n"},
      {A, B, 1, &arc, "arc node 1.A'1 (I+1,J) - node 1.B'0(2*I) w=0.5000000000\n"},
      {A, B, 2, &arc, "arc node 1.A'1  ~ node 1.B'0 w=0.5000000000\n"},
      {A, B, 3, &arc, "arc node 1.A'1 -...-node 1.B'0 w=0.5000000000\n"},
      {A, B, 7, &arc, "arc node 1.A'1 node 1.B'0 w=0.5000000000\n"},
      {L, B, 2, &arc, "arc loopline 42 ~ node 1.B'0 w=0.5000000000\n"},
      {A, L, 3, nullptr, "arc node 1.A'1 -...-loopline 42\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed_arc(c.p, c.q, c.type, c.arc), c.want) << c.want;
}

TEST(GraphPrint, GraphWithItsListsAndArcsOfNoWeight) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 1), 0);
  GraphNode* B = m.node(m.var("B", 1), 0);
  txm::model::Expression* i = m.lin({{1, "I"}});
  // The lists are indexed by node position, so there must be one per node before they are filled.
  array_graph().arc_lists.resize(2);
  array_graph().arc_lists[0].push_back(GraphModel::arc(A, {i}, B, {i}, 0.25f, 1));
  // An arc of weight zero is printed after a zzzz line and without the node[1]. prefix.
  array_graph().arc_lists[1].push_back(GraphModel::arc(A, {i}, B, {i}, 0.0f, 0));
  testing::internal::CaptureStdout();
  print_array_graph();
  print_graph_arcs();
  // The arcs= figure adds up the entries of the lists: one in each gives 2. The two closing lines,
  // with a single dot in the names, come from print_graph_arcs.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "node array 1::A'0  id=0\n"
            "node array 1::B'0  id=1\n"
            "id=0  array 1::A'0\n"
            "node[0].arc node 1.A'0 (I) - node 1.B'0(I) w=0.2500000000\n"
            "\n"
            "id=1  array 1::B'0\n"
            "zzzz\n"
            "arc node 1.A'0 (I) == node 1.B'0(I) w=0.0000000000\n"
            "\n"
            "arcs=2 \n\n"
            "node array 1.A'0 \n"
            "node array 1.B'0 \n");
}

}  // namespace
