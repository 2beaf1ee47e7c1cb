// Deadlock deletion through the index of the arc lists against the plain
// walk over every path, on random graphs; and on a dense graph no plain walk
// could finish, the end state the deletion promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expert/schemes/deadlocks.h"
#include "expert/schemes/tests/scheme_test_model.h"

namespace {

using namespace txm::expert::schemes;
using txm::expert::schemes::tests::SchemeModel;
using txm::model::Expression;
using txm::model::Var;

// Every list in order: ends, weight, first expressions by their ids.
std::string lists_text() {
  std::ostringstream o;
  for (size_t u = 0; u < array_graph().arc_lists.size(); ++u) {
    o << u << ":";
    for (const GraphArc& a : array_graph().arc_lists[u])
      o << " " << a.a->id << "-" << a.b->id << "/" << a.weight << "/" << a.expr_1.front()->id << ","
        << a.expr_2.front()->id;
    o << "\n";
  }
  return o.str();
}

std::string run_walk(const Reaches& reaches, DeadlockWalk walk) {
  testing::internal::CaptureStdout();
  delete_deadlocks(reaches, walk);
  return testing::internal::GetCapturedStdout() + lists_text();
}

struct RandomGraph {
  Reaches reaches;
  std::vector<ArcList> lists;  // as built, for the second walk
};

// Up to 11 nodes over a few arrays of one to three dimensions, a loop node
// at times; arcs between random ends (two dimensions of one array, arcs of
// a node to itself, parallel arcs with shared or distinct expressions,
// copies of one arc), weights from a small set so that ties happen; each
// list shuffled. Sometimes a copy is missing from one list. Reaches: random
// subsets in random order.
RandomGraph random_graph(SchemeModel& m, std::mt19937& rng) {
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<GraphNode*> nodes;
  int arrays = 1 + pick(6);
  for (int v = 0; v < arrays && nodes.size() < 11; ++v) {
    int rank = 1 + pick(3);
    Var* var = m.array("A" + std::to_string(v), rank);
    for (int d = 0; d < rank && nodes.size() < 11; ++d) nodes.push_back(m.node(var, d));
  }
  if (pick(4) == 0) {
    GraphNode* loop = m.node(nullptr, -1);
    loop->is_loop = 1;
    nodes.push_back(loop);
  }
  std::vector<Expression*> exprs = {m.lin({{1, "I"}}), m.lin({{1, "J"}}), m.lin({{1, "I"}, {1, ""}})};
  int n = static_cast<int>(nodes.size());
  int arcs = pick(2 * n + 4);
  for (int i = 0; i < arcs; ++i) {
    GraphNode* a = nodes[static_cast<size_t>(pick(n))];
    GraphNode* b = pick(10) == 0 ? a : nodes[static_cast<size_t>(pick(n))];
    float w = static_cast<float>(1 + pick(3));
    Expression* ea = exprs[static_cast<size_t>(pick(3))];
    Expression* eb = exprs[static_cast<size_t>(pick(3))];
    int copies = pick(6) == 0 ? 2 : 1;
    for (int c = 0; c < copies; ++c) m.arc(a, b, w, ea, eb);
  }
  for (ArcList& l : array_graph().arc_lists) {
    std::vector<GraphArc> v(l.begin(), l.end());
    std::shuffle(v.begin(), v.end(), rng);
    l.assign(v.begin(), v.end());
  }
  if (pick(8) == 0) {  // a copy lost from one list
    ArcList& l = array_graph().arc_lists[static_cast<size_t>(pick(n))];
    if (!l.empty()) l.pop_front();
  }
  RandomGraph g;
  int reaches = 1 + pick(3);
  for (int r = 0; r < reaches; ++r) {
    std::vector<GraphNode*> members = nodes;
    std::shuffle(members.begin(), members.end(), rng);
    members.resize(static_cast<size_t>(1 + pick(std::min(n, 6))));
    g.reaches.push_back(Reach{nullptr, members, {}});
  }
  g.lists = array_graph().arc_lists;
  return g;
}

TEST(DeadlockIndex, ErasesAsThePlainWalk) {
  std::mt19937 rng(32);
  int erased = 0;
  for (int round = 0; round < 1000; ++round) {
    SchemeModel m;
    RandomGraph g = random_graph(m, rng);
    std::string plain = run_walk(g.reaches, DeadlockWalk::plain);
    array_graph().arc_lists = g.lists;
    std::string indexed = run_walk(g.reaches, DeadlockWalk::indexed);
    ASSERT_EQ(indexed, plain) << "round " << round;
    if (plain.find("erase\n") != std::string::npos) ++erased;
  }
  EXPECT_GT(erased, 400);  // the rounds do exercise the erasures
}

// The first reach of a component holds all its nodes: once every start has
// been searched to the largest bound, no path of the component returns to
// its start's array, so what is left is a forest that holds each array at
// most once per tree.
TEST(DeadlockIndex, LeavesNoPathBetweenDimensionsOfOneArrayInADenseGraph) {
  SchemeModel m;
  std::vector<GraphNode*> nodes;
  for (int v = 0; v < 20; ++v) {
    Var* var = m.array("A" + std::to_string(v), 2);
    nodes.push_back(m.node(var, 0));
    nodes.push_back(m.node(var, 1));
  }
  std::mt19937 rng(7);
  for (size_t i = 0; i < nodes.size(); ++i)
    for (size_t j = i + 1; j < nodes.size(); ++j)
      if (rng() % 3 == 0) m.arc(nodes[i], nodes[j], static_cast<float>(1 + rng() % 5));
  testing::internal::CaptureStdout();
  delete_deadlocks({Reach{nullptr, nodes, {}}});
  std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (size_t at = out.find("\nk="); at != std::string::npos; at = out.find("\nk=", at + 1)) ++lines;
  EXPECT_EQ(lines, 78u * 40u);  // k = 2 to 79, every member

  std::vector<size_t> root(nodes.size());
  std::iota(root.begin(), root.end(), size_t{0});
  auto find = [&root](size_t x) {
    while (root[x] != x) x = root[x] = root[root[x]];
    return x;
  };
  size_t held = 0;
  for (const ArcList& l : array_graph().arc_lists) held += l.size();
  EXPECT_GT(held, 0u);
  for (size_t u = 0; u < array_graph().arc_lists.size(); ++u)
    for (const GraphArc& a : array_graph().arc_lists[u]) {
      if (static_cast<size_t>(a.a->id) != u) continue;  // each arc once
      size_t x = find(static_cast<size_t>(a.a->id)), y = find(static_cast<size_t>(a.b->id));
      ASSERT_NE(x, y) << "a cycle is left";
      root[x] = y;
    }
  for (size_t v = 0; v < 20; ++v) EXPECT_NE(find(2 * v), find(2 * v + 1)) << "A" << v << " joined to itself";
}

}  // namespace
