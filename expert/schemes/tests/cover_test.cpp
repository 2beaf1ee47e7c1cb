// The cover of the reaches against the plain rescan of every reach for
// every candidate, on random reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "expert/schemes/distributed_arrays.h"
#include "expert/schemes/tests/graph_test_model.h"

namespace {

using namespace txm::expert::schemes;
using txm::model::Var;

bool listed(const std::vector<int>& list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); }

bool holds(const Reach& r, const Var* v) {
  for (const GraphNode* n : r.nodes)
    if (n->var == v) return true;
  return false;
}

// Records may share an id, so this can find a reach that the pointer comparison in holds misses;
// the cover needs both tests.
bool holds_id(const Reach& r, int id) {
  for (const GraphNode* n : r.nodes)
    if (n->var && n->var->id == id) return true;
  return false;
}

// Counts the uncovered reaches in which v has the largest extent, cut to whole numbers. The first
// node of v in a reach stands for it: with extents 5 and then 15 for its two dimensions, the reach
// does not count.
int plain_count(const Reaches& reaches, const std::vector<int>& covered, const Var* v) {
  int count = 0;
  for (size_t r = 0; r < reaches.size(); ++r) {
    if (listed(covered, static_cast<int>(r))) continue;
    const GraphNode* y = nullptr;
    // Starting from 0 means that an array whose extent is negative cannot win a reach.
    int largest = 0;
    for (const GraphNode* n : reaches[r].nodes) {
      if (!y && n->var == v) y = n;
      int e = static_cast<int>(node_extent(n));
      if (e > largest) largest = e;
    }
    if (y && static_cast<int>(node_extent(y)) == largest) ++count;
  }
  return count;
}

// Greedy choice: each pass takes the array with the highest count, and the strict comparison keeps
// the first one met on a tie. A winner has at least one uncovered reach, which the pass then
// covers, so the loop ends.
Cover plain_cover(const Reaches& reaches) {
  Cover c;
  for (;;) {
    int best = 0;
    const Var* winner = nullptr;
    for (const Reach& r : reaches)
      for (const GraphNode* x : r.nodes) {
        if (!x->var) continue;
        int count = plain_count(reaches, c.covered_reaches, x->var);
        if (count > best) {
          best = count;
          winner = x->var;
        }
      }
    if (best == 0) break;
    c.distributed_arrays.push_back(winner->id);
    for (const Reach& b : reaches) {
      // Covering spreads one step further: every reach sharing an array with a reach of the winner
      // is covered too, including that reach itself.
      if (!holds_id(b, winner->id)) continue;
      for (const GraphNode* m : b.nodes)
        for (size_t r = 0; r < reaches.size(); ++r)
          if (holds(reaches[r], m->var) && !listed(c.covered_reaches, static_cast<int>(r)))
            c.covered_reaches.push_back(static_cast<int>(r));
    }
  }
  return c;
}

// Arrays of a few sizes (two records may share an id), dimensions spread
// over reaches of a user grouping: a node may stand in several reaches.
TEST(CoverReaches, AsThePlainRescan) {
  // The fixed seed and plain remainders repeat the same rounds on every run.
  std::mt19937 random(118);
  for (int round = 0; round < 300; ++round) {
    txm::expert::schemes::tests::GraphModel m;
    std::vector<GraphNode*> nodes;
    const int arrays = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < arrays; ++k) {
      Var* v = m.var("V", 2);
      if (k > 0 && random() % 5 == 0) v->id = k;  // the id of the record before
      for (int d = 0; d < 2; ++d) {
        v->low.push_back(m.lin({{1, ""}}));
        // Upper bounds of -5, 5 or 15 over a lower bound of 1 give extents of the same values, so
        // ties and negative extents both occur.
        v->hi.push_back(m.lin({{static_cast<int>(random() % 3) * 10 - 5, ""}}));
        nodes.push_back(m.node(v, d));
      }
    }
    Reaches reaches(random() % 12);
    for (Reach& r : reaches) {
      const unsigned members = random() % 5;
      for (unsigned k = 0; k < members; ++k) {
        GraphNode* n = nodes[random() % nodes.size()];
        // A repeated draw is skipped, since a reach holds a node at most once.
        if (std::find(r.nodes.begin(), r.nodes.end(), n) == r.nodes.end()) r.nodes.push_back(n);
      }
    }
    Cover want = plain_cover(reaches);
    Cover got = cover_reaches(reaches);
    // The lists are compared in order, so ties must be broken alike too.
    EXPECT_EQ(got.distributed_arrays, want.distributed_arrays) << round;
    EXPECT_EQ(got.covered_reaches, want.covered_reaches) << round;
  }
}

}  // namespace
