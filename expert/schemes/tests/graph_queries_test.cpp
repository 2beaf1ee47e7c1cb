// Composition of arcs, arc search and the offsets between accesses.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "expert/schemes/arc_search.h"
#include "expert/schemes/compose_arcs.h"
#include "expert/schemes/offsets.h"
#include "expert/schemes/tests/graph_test_model.h"

namespace {

using namespace txm::expert::schemes;
using txm::expert::schemes::tests::GraphModel;
using txm::model::Expression;

// Joins the texts with commas and puts none before the first, so an empty list gives "" and a
// single entry gives its bare text. Each pointer is dereferenced, so the list must hold no null.
std::string texts(const std::vector<Expression*>& list) {
  std::string s;
  for (size_t k = 0; k < list.size(); ++k) s += (k ? "," : "") + list[k]->text;
  return s;
}

TEST(ComposeArcs, RestatesTheFirstIndexInTheSecondArcsVariables) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 1), 0);
  GraphNode* S = m.node(m.var("S", 1), 0);
  GraphNode* B = m.node(m.var("B", 1), 0);
  Expression* i = m.lin({{1, "I"}});
  Expression* j = m.lin({{1, "J"}});
  struct Case {
    const char* what;
    Expression* far_1;  // A's index beside S's s_1 in the first arc
    Expression* s_1;
    Expression* s_2;  // S's index beside B's j in the second arc
    // The expected text of A's index after composition; "x" stands where it cannot be written in
    // J.
    const char* want;
  };
  const Case cases[] = {
      {"unit coefficients", i, i, j, "J"},
      {"unit coefficients, constants", m.lin({{1, "I"}, {1, ""}}), i, m.lin({{1, "J"}, {2, ""}}), "J+3"},
      {"S index i+1, A index 2*i+1", m.lin({{2, "I"}, {1, ""}}), m.lin({{1, "I"}, {1, ""}}), j, "2*J-1"},
      {"S index 2*i+2 and 2*j+4", i, m.lin({{2, "I"}, {2, ""}}), m.lin({{2, "J"}, {4, ""}}), "J+1"},
      {"S index 2*i and 2*j+4 (as the unit formula)", i, m.lin({{2, "I"}}), m.lin({{2, "J"}, {4, ""}}), "J+2"},
      {"coefficient 0 at S counts as 1", m.lin({{3, "I"}}), m.lin({{0, "I"}, {5, ""}}), m.lin({{1, "J"}, {7, ""}}),
       "J+2"},
      {"no common variable", m.lin({{1, "K"}}), i, j, "x"},
      {"constant far index", m.lin({{4, ""}}), i, j, "x"},
  };
  for (const Case& c : cases) {
    // The two arcs differ in weight and type, so the checks below show which values survive: the
    // smaller weight, 0.25, and the larger type, 1.
    GraphArc a1 = GraphModel::arc(A, {c.far_1}, S, {c.s_1}, 0.5f, 0);
    GraphArc a2 = GraphModel::arc(S, {c.s_2}, B, {j}, 0.25f, 1);
    GraphArc r = compose_arcs(a1, a2);
    EXPECT_EQ(r.a, A) << c.what;
    EXPECT_EQ(r.b, B) << c.what;
    EXPECT_EQ(texts(r.expr_1), c.want) << c.what;
    EXPECT_EQ(texts(r.expr_2), "J") << c.what;
    // GraphModel numbers its expressions from 1, so id -1 shows that the composed index is a new
    // expression, even in the first row, where its text equals that of j.
    EXPECT_EQ(r.expr_1[0]->id, -1) << c.what;
    EXPECT_FLOAT_EQ(r.weight, 0.25f) << c.what;
    EXPECT_EQ(r.type, 1) << c.what;
    // Any orientation of the inputs: the first arc's far end comes first.
    GraphArc back = compose_arcs(reversed(a1), reversed(a2));
    EXPECT_EQ(back.a, A) << c.what;
    EXPECT_EQ(texts(back.expr_1), c.want) << c.what;
  }
}

// A loop node has no variable, and the arcs carry an empty index list at that end. There is
// nothing to solve for, so the indexes at A and B must pass through untouched. Both arcs have L as
// their second end, so the shared node is met without the first arc ending where the second
// begins.
TEST(ComposeArcs, ThroughALoopNodeKeepsTheFarIndexes) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 1), 0);
  GraphNode* L = m.node(nullptr, -1, true);
  GraphNode* B = m.node(m.var("B", 1), 0);
  Expression* i = m.lin({{1, "I"}, {1, ""}});
  Expression* j = m.lin({{1, "J"}});
  GraphArc r = compose_arcs(GraphModel::arc(A, {i}, L, {}), GraphModel::arc(B, {j}, L, {}));
  EXPECT_EQ(r.a, A);
  EXPECT_EQ(r.b, B);
  // The vectors hold pointers, so this asks for the very same Expression object, not one with an
  // equal text.
  EXPECT_EQ(r.expr_1, std::vector<Expression*>{i});
  EXPECT_EQ(r.expr_2, std::vector<Expression*>{j});
}

// Nodes of dimension -1 stand for whole arrays, whose end of an arc needs one index per dimension.
// A has rank 2 but the arc gives it one index, and the composition ends the process with status 1.
// The second half runs arcs of the right rank, which must compose without printing.
TEST(ComposeArcs, WholeArrayEndOfTheWrongRankStops) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 2), -1);
  GraphNode* B = m.node(m.var("B", 1), -1);
  GraphNode* C = m.node(m.var("C", 1), -1);
  Expression* i = m.lin({{1, "I"}});
  GraphArc bad = GraphModel::arc(A, {i}, B, {i});  // A has rank 2
  GraphArc good = GraphModel::arc(B, {i}, C, {i});
  // The call runs in a child process, so the exit does not end the test. The empty pattern accepts
  // whatever the child writes to stderr.
  EXPECT_EXIT(compose_arcs(bad, good), testing::ExitedWithCode(1), "");
  testing::internal::CaptureStdout();
  // These two arcs join the same pair of nodes, stored in opposite directions, so either node
  // could count as the shared one. The test therefore checks the index count and not the ends.
  GraphArc r = compose_arcs(good, GraphModel::arc(C, {i}, B, {i}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.expr_1.size(), 1u);
}

// Covers an empty list, a direct arc, a chain through S, and a node without arcs asked for at
// either end.
TEST(FindArc, DirectArcsChainsAndNothing) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 1), 0);
  GraphNode* S = m.node(m.var("S", 1), 0);
  GraphNode* B = m.node(m.var("B", 1), 0);
  GraphNode* lone = m.node(m.var("Z", 1), 0);
  Expression* i = m.lin({{1, "I"}});
  Expression* j = m.lin({{1, "J"}});
  GraphArc as = GraphModel::arc(S, {i}, A, {i}, 0.5f);
  GraphArc sb = GraphModel::arc(S, {j}, B, {j}, 0.75f);
  EXPECT_FALSE(find_arc({}, A, B));
  // A direct arc comes back as stored.
  std::optional<GraphArc> direct = find_arc({&sb, &as}, A, S);
  ASSERT_TRUE(direct);
  // The query ran from A to S, yet a is S: a direct arc is not turned to fit the query, whereas
  // the chain below starts at A. A caller has to look at the ends before using expr_1 and expr_2.
  EXPECT_EQ(direct->a, S);
  EXPECT_EQ(direct->b, A);
  std::optional<GraphArc> chain = find_arc({&as, &sb}, A, B);
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->a, A);
  EXPECT_EQ(chain->b, B);
  EXPECT_EQ(texts(chain->expr_1), "J");
  // The chain takes the smaller weight of 0.5 and 0.75.
  EXPECT_FLOAT_EQ(chain->weight, 0.5f);
  EXPECT_FALSE(find_arc({&as, &sb}, lone, B));
  EXPECT_FALSE(find_arc({&as, &sb}, A, lone));
}

// The search as the plain depth-first recursion over copies of the list
// does it: the chain of arc positions, the arc at `to` first.
bool plain_chain(std::vector<int> list, const std::vector<GraphArc>& arcs, const GraphNode* from,
                 const GraphNode* to, std::vector<int>& chain) {
  // The direct arcs are tried first, in list order, so a single arc wins over any chain and the
  // earliest of parallel arcs wins over the rest. Either orientation matches.
  for (int k : list) {
    const GraphArc& a = arcs[static_cast<size_t>(k)];
    if ((a.a == from && a.b == to) || (a.a == to && a.b == from)) {
      chain.push_back(k);
      return true;
    }
  }
  // No direct arc: work backwards from `to`. With arcs 0 = A-S and 1 = S-B, a query from A to B
  // takes arc 1 here, recurses for A to S, finds arc 0 directly and returns {1, 0}.
  for (size_t i = 0; i < list.size();) {
    const int k = list[i];
    const GraphArc& arc = arcs[static_cast<size_t>(k)];
    if (!arc_has_end(arc, to)) {
      ++i;
      continue;
    }
    // After the erase the next arc sits at position i, so i must not advance. The arc stays out
    // for the later tries at this level too, and since each recursive call gets a shorter list,
    // the search ends even on cycles.
    list.erase(list.begin() + static_cast<long>(i));
    // Filled only when the recursive call succeeds, so a dead end adds nothing to chain.
    std::vector<int> rest;
    // The list is passed by value: arcs erased deeper down are still there for the next try at
    // this level.
    if (plain_chain(list, arcs, from, other_end(arc, to), rest)) {
      chain.push_back(k);
      chain.insert(chain.end(), rest.begin(), rest.end());
      return true;
    }
  }
  return false;
}

// Small multigraphs with parallel arcs, loops and dead ends: every query
// finds the chain the plain search finds, over one index.
TEST(ArcSearchIndex, FindsThePlainSearchsChain) {
  // A fixed seed keeps the draws the same from run to run. Which of the two draws in a call to
  // arc() comes first is up to the compiler, but the expected chain is worked out from the same
  // arcs, so the comparison holds either way.
  std::mt19937 random(32);
  for (int graph = 0; graph < 400; ++graph) {
    GraphModel m;
    // Between 2 and 7 nodes, with 0 to 10 arcs below: few enough nodes that parallel arcs and
    // loops turn up often.
    const int n = 2 + static_cast<int>(random() % 6);
    std::vector<GraphNode*> nodes;
    for (int k = 0; k < n; ++k) nodes.push_back(m.node(m.var("V" + std::to_string(k), 1), 0));
    std::vector<GraphArc> arcs;
    const int count = static_cast<int>(random() % 11);
    for (int k = 0; k < count; ++k)
      arcs.push_back(GraphModel::arc(nodes[random() % static_cast<unsigned>(n)], {},
                                     nodes[random() % static_cast<unsigned>(n)], {}));
    std::vector<const GraphArc*> list;
    std::vector<int> positions;
    for (size_t k = 0; k < arcs.size(); ++k) {
      // The pointers are taken after the vector is complete; taken during the push_back calls,
      // they could dangle once it reallocated.
      list.push_back(&arcs[k]);
      positions.push_back(static_cast<int>(k));
    }
    // One index answers the queries for all pairs of nodes, so state left behind by one query
    // would show up as a wrong chain in a later one.
    ArcSearch search(list);
    for (GraphNode* from : nodes)
      for (GraphNode* to : nodes) {
        std::vector<int> want;
        // Where no chain exists the index has to return an empty vector, including for from == to
        // on a node without a loop arc.
        if (!plain_chain(positions, arcs, from, to, want)) want.clear();
        EXPECT_EQ(search.chain(from, to), want) << "graph " << graph;
      }
  }
}

// A chain thousands of arcs long, every node with a dead end beside it.
TEST(ArcSearchIndex, LongChainWithDeadEnds) {
  GraphModel m;
  Expression* i = m.lin({{1, "I"}});
  const int length = 5000;
  std::vector<GraphNode*> path;
  // The nodes share the name P and the dimension 0, so it is the node pointers that tell them
  // apart.
  for (int k = 0; k <= length; ++k) path.push_back(m.node(m.var("P", 1), 0));
  // A deque leaves earlier elements in place on push_back, which the pointers in list rely on
  // while arcs still grows.
  std::deque<GraphArc> arcs;
  std::vector<const GraphArc*> list;
  // The arcs are listed from the far end, and at each node the dead end stands before the arc that
  // leads on. A search that works back from path.back() therefore meets the useless arc first at
  // each step.
  for (int k = length; k > 0; --k) {
    arcs.push_back(GraphModel::arc(path[static_cast<size_t>(k)], {i}, m.node(m.var("D", 1), 0), {i}));
    list.push_back(&arcs.back());
    arcs.push_back(GraphModel::arc(path[static_cast<size_t>(k - 1)], {i}, path[static_cast<size_t>(k)], {i}));
    list.push_back(&arcs.back());
  }
  std::optional<GraphArc> chain = find_arc(list, path.front(), path.back());
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->a, path.front());
  EXPECT_EQ(chain->b, path.back());
  EXPECT_EQ(texts(chain->expr_1), "I");
  ArcSearch search(list);
  // The size equals the number of path arcs: no dead-end arc may remain in the chain.
  EXPECT_EQ(search.chain(path.front(), path.back()).size(), static_cast<size_t>(length));
}

// With limit 1 there are two ways from A to B: the direct arc, and the one through S. The parallel
// S-B arc of type 2 would add a third if the limit did not hold it back. The arcs go into the
// global graph, where find_paths looks for them.
TEST(FindPaths, DirectArcsThenComposedPaths) {
  GraphModel m;
  GraphNode* A = m.node(m.var("A", 1), 0);
  GraphNode* S = m.node(m.var("S", 1), 0);
  GraphNode* B = m.node(m.var("B", 1), 0);
  Expression* i = m.lin({{1, "I"}});
  array_graph().arcs.push_back(GraphModel::arc(A, {i}, B, {i}, 1.0f, 1));
  array_graph().arcs.push_back(GraphModel::arc(A, {i}, S, {i}, 1.0f, 1));
  array_graph().arcs.push_back(GraphModel::arc(S, {i}, B, {i}, 1.0f, 1));
  array_graph().arcs.push_back(GraphModel::arc(S, {i}, B, {i}, 1.0f, 2));  // above the limit
  testing::internal::CaptureStdout();
  std::vector<GraphArc> paths = find_paths(A, B, 1);
  std::string out = testing::internal::GetCapturedStdout();
  // An ASSERT, because the lines below index paths[0] and paths[1].
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].a, A);
  EXPECT_EQ(paths[1].a, B);  // composed from the rest of the path and the first arc
  EXPECT_EQ(paths[1].b, A);
  EXPECT_NE(out.find("Finding node 1.A'0 -...-node 1.B'0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  fixed node 1.A'0 (I) - node 1.S'0(I) w=1.0000000000\nLevel= 0  fixed 1 arcs    tmp_stack=0\n"),
            std::string::npos)
      << out;
  // The search leaves its depth and path as it found them: a second one
  // starts at level 0 with an empty path.
  testing::internal::CaptureStdout();
  find_paths(A, B, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), out);
}

// The offset is the constant of e2 minus that of e1: I+3 and I+1 give -2, and the constants 3 and
// 5 give 2. The variable terms have to agree in name, coefficient and number, which is why an
// extra J is refused on either side. An expression without terms and a null pointer are refused as
// well.
TEST(ExprOffset, ConstantDifferenceWhenTheVariableTermsAgree) {
  GraphModel m;
  struct Case {
    Expression* e1;
    Expression* e2;
    // Refused rows expect 0, which is also a valid offset, so ok has to be checked along with the
    // value.
    int want;
    bool ok;
  };
  Expression none;
  const Case cases[] = {
      {m.lin({{1, "I"}, {3, ""}}), m.lin({{1, "I"}, {1, ""}}), -2, true},
      {m.lin({{1, "I"}}), m.lin({{1, "J"}}), 0, false},
      {m.lin({{2, "I"}}), m.lin({{1, "I"}}), 0, false},
      {m.lin({{1, "I"}, {1, "J"}}), m.lin({{1, "I"}}), 0, false},
      {m.lin({{1, "I"}}), m.lin({{1, "I"}, {1, "J"}}), 0, false},
      {m.lin({{3, ""}}), m.lin({{5, ""}}), 2, true},
      {&none, m.lin({{1, "I"}}), 0, false},
      {m.lin({{1, "I"}}), nullptr, 0, false},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    // Starts as the opposite of the expected answer, so a call that leaves ok unset fails the
    // check.
    bool ok = !cases[k].ok;
    EXPECT_EQ(expr_offset(cases[k].e1, cases[k].e2, ok), cases[k].want) << k;
    EXPECT_EQ(ok, cases[k].ok) << k;
  }
}

TEST(FindOffset, SameArrayByTheConstantsOfTheDimension) {
  GraphModel m;
  txm::model::Var* A = m.var("A", 2);
  Expression* i = m.lin({{1, "I"}});
  Expression* i1 = m.lin({{1, "I"}, {1, ""}});
  Expression* j = m.lin({{1, "J"}});
  Expression* c1 = m.lin({{1, ""}});
  Expression* c3 = m.lin({{3, ""}});
  struct Case {
    const char* what;
    txm::model::VarAccess read;
    txm::model::VarAccess write;
    int dim;
    int want;
    bool ok;
  };
  const Case cases[] = {
      {"A(i+1) read, A(i) written", GraphModel::access(A, 'R', {i1, j}), GraphModel::access(A, 'W', {i, j}), 0, 1,
       true},
      {"constant indexes", GraphModel::access(A, 'R', {c3, j}), GraphModel::access(A, 'W', {c1, j}), 0, 2, true},
      {"constant read, variable write", GraphModel::access(A, 'R', {c3, j}), GraphModel::access(A, 'W', {i, j}), 0, 0,
       false},
      {"no write index over the read's variable", GraphModel::access(A, 'R', {i, j}),
       GraphModel::access(A, 'W', {j, j}), 0, 0, false},
      {"read with fewer indexes than the dimension", GraphModel::access(A, 'R', {i}),
       GraphModel::access(A, 'W', {i, j}), 1, 0, false},
      {"write with fewer indexes than the dimension", GraphModel::access(A, 'R', {j, c3}),
       GraphModel::access(A, 'W', {j}), 1, 0, false},
      {"access without a variable", GraphModel::access(nullptr, 'R', {i}), GraphModel::access(A, 'W', {i, j}), 0, 0,
       false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(find_offset(c.read, c.write, c.dim, ok), c.want) << c.what;
    EXPECT_EQ(ok, c.ok) << c.what;
  }
}

// The arrays differ, so the write index that faces a read dimension has to be found through the
// alignment arc. The dimensions are permuted, so pairing equal positions would fail, and the arc
// is tried in both directions.
TEST(FindOffset, OtherArrayThroughTheSchemeArcsInEitherOrientation) {
  GraphModel m;
  txm::model::Var* A = m.var("A", 3);
  txm::model::Var* B = m.var("B", 3);
  txm::model::Var* C = m.var("C", 1);
  GraphNode* nA = m.node(A, -1);
  GraphNode* nB = m.node(B, -1);
  // C gets a node so that in the last check D alone is without one.
  m.node(C, -1);
  Expression* d0 = m.lin({{1, "d0"}});
  Expression* d1 = m.lin({{1, "d1"}});
  Expression* d2 = m.lin({{1, "d2"}});
  // B's dimensions 0, 1, 2 are aligned with A's 1, 2, 0.
  GraphArc align = GraphModel::arc(nA, {d0, d1, d2}, nB, {d1, d2, d0}, 0.0f, 1);
  Expression* i1 = m.lin({{1, "I"}, {1, ""}});
  Expression* i = m.lin({{1, "I"}});
  Expression* j = m.lin({{1, "J"}});
  Expression* k2 = m.lin({{1, "K"}, {2, ""}});
  Expression* k = m.lin({{1, "K"}});
  txm::model::VarAccess read = GraphModel::access(A, 'R', {i1, j, k2});
  txm::model::VarAccess write = GraphModel::access(B, 'W', {j, k, i});
  for (bool stored_from_write : {false, true}) {
    GraphArc stored = stored_from_write ? reversed(align) : align;
    // The list holds the address of a variable local to this round. Each round puts in a new one,
    // and the clear() after the loop has to come before the next find_offset call.
    scheme_arcs() = {&stored};
    const int want[] = {1, 0, 2};
    for (int dim = 0; dim < 3; ++dim) {
      bool ok = false;
      EXPECT_EQ(find_offset(read, write, dim, ok), want[dim]) << dim << " " << stored_from_write;
      EXPECT_TRUE(ok) << dim << " " << stored_from_write;
    }
  }
  // No arc between them: the message, offset unknown.
  scheme_arcs().clear();
  testing::internal::CaptureStdout();
  bool ok = true;
  EXPECT_EQ(find_offset(read, write, 0, ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DADED: Offset unknown - no path in tree for these nodes\n");
  // An array without a node: offset unknown.
  txm::model::Var* D = m.var("D", 1);
  ok = true;
  EXPECT_EQ(find_offset(GraphModel::access(D, 'R', {i}), GraphModel::access(C, 'W', {i}), 0, ok), 0);
  EXPECT_FALSE(ok);
}

// The path arc says how the two arrays are aligned, the pair arc holds the indexes of the two
// accesses. Each case must report an unknown offset through ok and return 0.
TEST(GetAccessOffset, ConstantOrUntiedPathDimensionIsUnknown) {
  GraphModel m;
  GraphNode* nA = m.node(m.var("A", 1), -1);
  GraphNode* nB = m.node(m.var("B", 1), -1);
  Expression* x = m.lin({});
  // No terms and the text "x": the text a composed arc carries when an index could not be
  // restated.
  x->text = "x";
  Expression* i = m.lin({{1, "I"}});
  GraphArc path = GraphModel::arc(nA, {x}, nB, {i});
  GraphArc pair = GraphModel::arc(nA, {i}, nB, {i});
  bool ok = true;
  EXPECT_EQ(get_access_offset(path, pair, 0, ok), 0);
  EXPECT_FALSE(ok);
  ok = true;
  // The arcs have one index per end, so dimension 3 lies beyond the list and must come back as
  // unknown.
  EXPECT_EQ(get_access_offset(path, pair, 3, ok), 0);
  EXPECT_FALSE(ok);
  // A dimension the alignment ties to nothing: unknown, and the run goes on.
  GraphArc untied = GraphModel::arc(nA, {i}, nB, {m.lin({{1, "J"}})});
  ok = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(get_access_offset(untied, pair, 0, ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
