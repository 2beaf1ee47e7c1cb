// The arcs of the array graph: the construction's trace and graph against
// the plain pairwise scan's, on random loop bodies.
#include "expert/schemes/graph_arcs.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "expert/schemes/arc_merge.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/tests/graph_test_model.h"
#include "expert/schemes/tests/plain_graph_arcs.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::expert::schemes;
using txm::model::Expression;
using txm::model::Loop;
using txm::model::Var;

// A program of a few arrays and loop bodies whose accesses index them by a
// small pool of expressions: shared and distinct variables, constants,
// indexes without terms, missing ones, ranks that do not match, writes
// enough to delete nodes over several passes.
class RandomProgram {
 public:
  // The seed alone decides the whole program, so a failing seed can be replayed. Expressions and
  // loop copies live in deques because the model keeps plain pointers to them, and push_back on a
  // deque leaves earlier elements in place. The object must therefore outlive each use of the
  // global variables and loops it fills.
  explicit RandomProgram(unsigned seed) : random_(seed) {
    txm::model::tests::fresh_run_state();
    const char* const names[] = {"A", "B", "C", "D", "E", "F"};
    for (int k = 0; k < 6; ++k) {
      Var v;
      v.id = k + 1;
      v.name = names[k];
      v.routine = 1;
      // Ranks run from 0 to 3; an array of rank 0 yields no node and is normally accessed without
      // indexes.
      v.rank = static_cast<int>(pick(4));
      v.call_restrict = pick(8) == 0 ? 1 : 0;
      for (int d = 0; d < v.rank; ++d) {
        v.low.push_back(constant(1));
        v.hi.push_back(constant(10 + 5 * static_cast<int>(pick(20))));
      }
      txm::model::vars().push_back(v);
    }
    // The template stands seventh, outside the pick(6) that body() draws from, so no access names
    // it.
    Var temp;
    temp.id = 7;
    temp.name = "TXM_XP_TEMP";
    temp.rank = 1;
    temp.low.push_back(constant(1));
    temp.hi.push_back(constant(1));
    txm::model::vars().push_back(temp);

    // The order matters: body() takes eight draws in nine from the first seven entries, and only
    // the ninth ranges over the whole pool. The rare shapes (no terms, a null index, K, a repeated
    // J term) therefore stay at the end.
    pool_ = {lin({{1, "I"}}), lin({{1, "J"}}), lin({{1, "I"}, {1, ""}}), lin({{1, "J"}, {-1, ""}}),
             lin({{2, "I"}}), lin({{1, "I"}, {1, "J"}}), lin({{3, ""}}), lin({}), nullptr, lin({{1, "K"}}),
             lin({{1, "I"}, {2, ""}}), lin({{1, "J"}, {1, "J"}})};
    root_.line = 1;
    const int count = 1 + static_cast<int>(pick(5));
    for (int k = 0; k < count; ++k) {
      Loop entry;
      entry.line = 10 * (k + 1);
      entry.var_name = pick(6) ? (pick(2) ? "I" : "J") : "";
      entry.first = constant(1);
      entry.last = constant(1 + static_cast<int>(pick(100)));
      entry.step = constant(pick(9) ? 1 : -1);
      entry.parent = &root_;
      txm::model::loops().push_back(entry);
    }
    for (Loop& entry : txm::model::loops()) {
      const int n = 1 + static_cast<int>(pick(2));
      for (int c = 0; c < n; ++c) {
        copies_.push_back(entry);
        Loop& copy = copies_.back();
        // When a second copy is made, the entry already lists the first one; clearing keeps a copy
        // from carrying its sibling.
        copy.copies.clear();
        body(copy);
        entry.copies.push_back(&copy);
      }
    }
  }

  // The graph's nodes: most dimensions of every array but the template.
  void nodes() {
    // The fixed seed leaves out the same dimensions on each call, so both constructions start from
    // equal node lists.
    std::mt19937 r(7);
    for (Var& v : txm::model::vars()) {
      if (v.name == "TXM_XP_TEMP") continue;
      for (int d = 0; d < v.rank; ++d) {
        if (r() % 5 == 0) continue;
        GraphNode n;
        n.id = static_cast<int>(array_graph().nodes.size());
        n.var = &v;
        n.dim = d;
        array_graph().nodes.push_back(n);
      }
    }
  }

 private:
  unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
  Expression* lin(txm::expert::schemes::tests::Terms terms) {
    // Ids start at 1 and follow the order of creation.
    exprs_.push_back(txm::expert::schemes::tests::linear_expression(static_cast<int>(exprs_.size()) + 1, terms));
    return &exprs_.back();
  }
  Expression* constant(int v) { return lin({{v, ""}}); }

  void body(Loop& copy) {
    const int n = static_cast<int>(pick(24));
    for (int k = 0; k < n; ++k) {
      txm::model::VarAccess x;
      x.var = pick(30) ? &txm::model::vars()[pick(6)] : nullptr;
      // W fills two of the four places, so writes are twice as likely as reads; x is neither.
      x.mode = "RWWx"[pick(4)];
      int rank = x.var ? x.var->rank : 0;
      // A rank 0 lowered to -1 just gives no indexes, as the loop below does not run.
      if (pick(12) == 0) rank += pick(2) ? 1 : -1;
      for (int d = 0; d < rank; ++d) x.index.push_back(pool_[pick(9) ? pick(7) : pick(static_cast<unsigned>(pool_.size()))]);
      copy.var_access.push_back(x);
    }
  }

  std::mt19937 random_;
  std::deque<Expression> exprs_;
  std::vector<Expression*> pool_;
  Loop root_;
  std::deque<Loop> copies_;
};

// The node list is rebuilt for each run because a construction may delete nodes from it. Trace and
// final graph are captured as one text, so a difference in either shows.
std::string run(void (*construct)(), RandomProgram& p) {
  txm::model::tests::fresh_run_state(txm::model::RunState::Model::kept);
  p.nodes();
  testing::internal::CaptureStdout();
  construct();
  print_array_graph();
  return testing::internal::GetCapturedStdout();
}

TEST(GraphArcs, AsThePlainPairwiseScan) {
  int deleting = 0, warned = 0;
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    RandomProgram p(seed);
    std::string want = run(txm::expert::schemes::tests::plain::make_array_graph_arcs, p);
    std::string got = run(make_array_graph_arcs, p);
    ASSERT_EQ(got, want) << "seed " << seed;
    // Adds 1 per program however often the text occurs, so the limits below count programs.
    deleting += want.find("Delete node") != std::string::npos;
    warned += want.find("warning: No monoms") != std::string::npos;
  }
  // The programs did reach the cases.
  EXPECT_GT(deleting, 30);
  EXPECT_GT(warned, 30);
  // The last program has been destroyed by now, while the global model was filled with pointers
  // into it.
  txm::model::tests::fresh_run_state();
}

// The total goes 99999, 100000, 350000, 400000. The step of 250000 crosses two marks and prints
// both; the final count of 0 stands on a mark but must not print it again.
TEST(EraseCounter, ProgressLinesAtEveryHundredThousand) {
  testing::internal::CaptureStdout();
  EraseCounter c;
  c.count(99999);
  c.count();
  c.count(250000);
  for (int k = 0; k < 50000; ++k) c.count();
  c.count(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    erase 100000\n    erase 200000\n    erase 300000\n    erase 400000\n");
  EXPECT_EQ(c.erased, 400000);
}

}  // namespace
