/*
 * Builds trees of loop intervals by hand and checks where each node lands and what time it ends up
 * with. Each tree test makes loops in the model and adds them to a root with add_loop, outer loops
 * mostly before inner ones; some then run calc, which scales times by iteration counts and sums
 * them upwards. Intervals work on predlib's global current machine, so the fixture sets up a
 * machine of four processors first. The last test compares random trees with a plain reference
 * tree that searches by walking. Output is captured around the adds because they print a trace.
 */
#include "expert/predict/inter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "predict_model.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace {

using namespace txm::expert::predict;
using txm::predlib::Interval;

// Four processors of power 1 with clocks, as a candidate grid sets them up.
struct Machine4 {
  Machine4() : vm({4}, 0, 4, 1.0, 1e-4, 1e-8, 1.0, std::vector<double>(4, 1.0)) {
    txm::predlib::currentVM = txm::predlib::RootVM = &vm;
    txm::predlib::GlobalProcCount = 4;
    txm::predlib::ProcClocks.assign(4, 0.0);
  }
  // The globals point into this object, so they are cleared before vm is destroyed; otherwise they
  // would dangle into the next test.
  ~Machine4() { txm::predlib::currentVM = txm::predlib::RootVM = nullptr; }
  txm::predlib::VM vm;
};

// Books the same user time on the processors, so the interval's execution time equals the
// argument. The caller keeps the interval and passes a plain pointer to add_loop.
std::unique_ptr<Interval> timed(double seconds) {
  auto iv = std::make_unique<Interval>(0);
  iv->AddTimeAll(txm::predlib::kTimeUser, seconds);
  return iv;
}

// Members are destroyed in reverse order: the tree goes first, while the machine is still current
// and the loops its nodes point at still exist. Keep root last.
class InterTree : public testing::Test {
 protected:
  txm::expert::predict::tests::PredictModel model;
  Machine4 machine;
  Inter root;
};

TEST_F(InterTree, ParallelLoopInsideASequentialLoop) {
  auto* seq = model.loop(20, model.body);
  auto* par = model.loop(21, seq);
  auto w = timed(2e-3), m = timed(1e-6);
  testing::internal::CaptureStdout();
  // The sequential loop brings a count of 100 and no times of its own; these come from its
  // children. It is added before the inner loop, which needs its node to go under. A count of -1.0
  // goes with nodes that bring times instead.
  root.add_loop(seq, nullptr, kLoopNode, 100.0);
  root.add_loop(par, w.get(), kLoopNode, -1.0);
  root.add_loop(seq, m.get(), kOverheadNode, -1.0);
  root.calc(1.0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 1u);  // the root keeps its lone loop
  const Inter& s = *root.children[0];
  EXPECT_EQ(s.line, 20);
  ASSERT_EQ(s.children.size(), 2u);
  EXPECT_EQ(s.children[0]->line, 21);
  EXPECT_EQ(s.children[1]->type, kOverheadNode);
  // calc scales a child by the count of the loop around it: 2e-3 becomes 0.2. The overhead of 1e-6
  // becomes 1e-4, and the loop's own time is the sum, 0.2001.
  EXPECT_NEAR(s.children[0]->interval()->GetExecTime(), 0.2, 1e-12);
  EXPECT_NEAR(s.interval()->GetExecTime(), 100 * (2e-3 + 1e-6), 1e-12);
  EXPECT_NEAR(root.interval()->GetExecTime(), s.interval()->GetExecTime(), 1e-12);
  EXPECT_TRUE(txm::expert::predict::tests::has_line(out, "  call calc for loop 20 child=21\n"));

  // Collecting starts at the root's children, so the root has no entry. A node comes before its
  // children, and the overhead entry names the same loop as the node it hangs under.
  std::vector<IntervalTimes> times;
  for (const auto& c : root.children) collect_interval_times(times, *c);
  ASSERT_EQ(times.size(), 3u);  // the loop, its parallel loop, its overhead
  EXPECT_EQ(times[0].loop, seq);
  EXPECT_EQ(times[1].loop, par);
  EXPECT_EQ(times[2].loop, seq);
}

TEST_F(InterTree, SequentialLoopWithOnlyItsOverheadIsFlattened) {
  auto* seq = model.loop(20, model.body);
  auto* other = model.loop(30, model.body);
  auto m = timed(1e-6), w = timed(1e-3);
  testing::internal::CaptureStdout();
  root.add_loop(seq, nullptr, kLoopNode, 100.0);
  root.add_loop(seq, m.get(), kOverheadNode, -1.0);
  root.add_loop(other, w.get(), kLoopNode, -1.0);
  root.calc(1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 2u);
  // An overhead node that is the loop's lone child is removed by calc, but its time stays in the
  // loop: 100 * 1e-6 = 1e-4. Next to a parallel loop, as in the test above, the overhead node is
  // kept.
  EXPECT_TRUE(root.children[0]->children.empty());
  EXPECT_NEAR(root.children[0]->interval()->GetExecTime(), 1e-4, 1e-12);
  EXPECT_NEAR(root.interval()->GetExecTime(), 1e-4 + 1e-3, 1e-12);
}

TEST_F(InterTree, LoopWhoseParentHasNoNodeKeepsItsTimeUnderTheNearestAncestor) {
  auto* outer = model.loop(10, model.body);
  auto* middle = model.loop(11, outer);
  auto* inner = model.loop(12, middle);
  auto w = timed(1e-3), m = timed(1e-6);
  testing::internal::CaptureStdout();
  root.add_loop(outer, nullptr, kLoopNode, 10.0);
  // The middle loop is not added, so the search for the inner loop's parent finds nothing and
  // moves on to the outer loop. The inner time is therefore scaled by the outer count of 10 alone.
  root.add_loop(inner, w.get(), kLoopNode, -1.0);
  root.add_loop(outer, m.get(), kOverheadNode, -1.0);
  root.calc(1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 1u);
  const Inter& o = *root.children[0];
  ASSERT_EQ(o.children.size(), 2u);
  EXPECT_EQ(o.children[0]->line, 12);
  EXPECT_NEAR(o.interval()->GetExecTime(), 10 * (1e-3 + 1e-6), 1e-12);
}

TEST_F(InterTree, TheSameLoopTwiceAddsItsTimes) {
  auto* par = model.loop(10, model.body);
  auto a = timed(1e-3), b = timed(2e-3);
  testing::internal::CaptureStdout();
  root.add_loop(par, a.get(), kLoopNode, -1.0);
  // The same loop with the same node type joins the existing node instead of making a second one,
  // and the times add up to 3e-3.
  root.add_loop(par, b.get(), kLoopNode, -1.0);
  root.calc(1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_NEAR(root.children[0]->interval()->GetExecTime(), 3e-3, 1e-12);
}

TEST_F(InterTree, LoopsFoundByFileAndLine) {
  // The main unit in file 1 and a second unit in file 2, each with a loop
  // on line 10.
  txm::model::routines()[0].file = 1;
  txm::model::Routine& sub = txm::model::routines().emplace_back();
  sub.id = 2, sub.file = 2;
  auto* a = model.loop(10, model.body);
  auto* b = model.loop(11, a);
  sub.root = model.loop(1, nullptr);
  auto* c = model.loop(10, sub.root);
  for (txm::model::Loop* l : {model.body, a, b}) l->routine = 1;
  for (txm::model::Loop* l : {sub.root, c}) l->routine = 2;
  EXPECT_EQ(find_loop_by_line(model.body, 1, 11), b);
  EXPECT_EQ(find_loop_by_line(model.body, 2, 11), nullptr);
  EXPECT_EQ(find_loop_by_line_in_all(1, 10), a);
  EXPECT_EQ(find_loop_by_line_in_all(2, 10), c);
  EXPECT_EQ(find_loop_by_line_in_all(1, 99), nullptr);
}

// Two loops of two files on one line, both directly in the body: two
// nodes, each with its own loop's record.
TEST_F(InterTree, LoopsOfOneLineInTwoFilesKeepTheirOwnNodes) {
  auto* a = model.loop(8, model.body);
  auto* b = model.loop(8, model.body);
  auto x = timed(1e-3), y = timed(2e-3);
  testing::internal::CaptureStdout();
  root.add_loop(a, x.get(), kLoopNode, -1.0);
  root.add_loop(b, y.get(), kLoopNode, -1.0);
  root.calc(1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 2u);
  std::vector<IntervalTimes> times;
  for (const auto& c : root.children) collect_interval_times(times, *c);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].loop, a);
  EXPECT_EQ(times[1].loop, b);
  EXPECT_NEAR(times[0].par, 1e-3, 1e-9);
  EXPECT_NEAR(times[1].par, 2e-3, 1e-9);
}

// A nested loop goes under its own parent's node, not under the first node
// of its parent's line.
TEST_F(InterTree, ANestedLoopGoesUnderItsOwnParent) {
  auto* p1 = model.loop(8, model.body);
  auto* p2 = model.loop(8, model.body);
  auto* inner = model.loop(9, p2);
  auto w = timed(1e-3);
  testing::internal::CaptureStdout();
  root.add_loop(p1, nullptr, kLoopNode, 10.0);
  root.add_loop(p2, nullptr, kLoopNode, 20.0);
  root.add_loop(inner, w.get(), kLoopNode, -1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_TRUE(root.children[0]->children.empty());
  ASSERT_EQ(root.children[1]->children.size(), 1u);
  EXPECT_EQ(root.children[1]->children[0]->loops, (std::vector<const txm::model::Loop*>{inner}));
}

// Copies of one loop (one id) under one node share their node, so the
// times of both calls add up as one loop's.
TEST_F(InterTree, CopiesOfOneLoopShareTheirNode) {
  auto* a = model.loop(8, model.body);
  txm::model::Loop copy = *a;  // a merged copy keeps its loop's id
  auto x = timed(1e-3), y = timed(2e-3);
  testing::internal::CaptureStdout();
  root.add_loop(a, x.get(), kLoopNode, -1.0);
  root.add_loop(&copy, y.get(), kLoopNode, -1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 1u);
  // The node remembers both records, so a later search for either one finds it. Its summed time
  // can be read without calc, as nothing has to be scaled here.
  EXPECT_EQ(root.children[0]->loops.size(), 2u);
  EXPECT_NEAR(root.children[0]->interval()->GetExecTime(), 3e-3, 1e-12);
}

// The tree made by walking it per added loop: the first node, depth first,
// standing for the place's loop, and a scan of its children.
struct PlainNode {
  int line = -1, loop_id = -1, type = kLoopNode;
  double times = -1.0, seconds = 0.0;
  // Tells a node that was given times from one that was not, which seconds == 0.0 alone could not;
  // it stands for the tree's interval being non-null.
  bool timed = false;
  std::vector<const txm::model::Loop*> loops;
  std::vector<std::unique_ptr<PlainNode>> children;

  // Compares addresses, not ids: a copy of a loop is found only at a node it was itself added to.
  bool stands_for(const txm::model::Loop* l) const { return std::find(loops.begin(), loops.end(), l) != loops.end(); }
  // A child is tested before its own subtree, and that subtree before the next sibling, so the
  // first match depth first wins. The node itself is not tested.
  PlainNode* find(const txm::model::Loop* l) {
    for (auto& c : children) {
      if (c->stands_for(l)) return c.get();
      if (PlainNode* r = c->find(l)) return r;
    }
    return nullptr;
  }
  void add(const txm::model::Loop* L, const double* iv, int t, double n, std::string& out) {
    out += "Inter::add " + std::to_string(L->line) + " " + std::to_string(L->id) + " type=" + std::to_string(t) + "\n";
    // Only direct children with the same id and type are merged. The merged node keeps the count
    // of its first add; a later n is dropped. A node first added without times starts summing from
    // 0.
    for (auto& c : children)
      if (c->loop_id == L->id && c->type == t) {
        if (!c->stands_for(L)) c->loops.push_back(L);
        if (iv) c->seconds += *iv, c->timed = true;
        return;
      }
    auto c = std::make_unique<PlainNode>();
    c->line = L->line, c->loop_id = L->id, c->type = t, c->times = n;
    c->loops.push_back(L);
    if (iv) c->seconds = *iv, c->timed = true;
    children.push_back(std::move(c));
  }
  void add_loop(const txm::model::Loop* L, const double* iv, int t, double n, std::string& out) {
    const txm::model::Loop* P = L->parent;
    // A loop directly in the body goes under this node without any search, so the function has to
    // be called on the root.
    if (P && !P->parent && t == kLoopNode) return add(L, iv, t, n, out);
    if (P) {
      // A loop node belongs under its parent's node, an overhead node under the node of its own
      // loop.
      if (PlainNode* f = find(t == kLoopNode ? P : L)) return f->add(L, iv, t, n, out);
    }
    // Climbs to the nearest ancestor that has a node and stops short of the body, which has none.
    // A loop node starts at its grandparent because the parent was just tried; an overhead node
    // starts at the parent. With loops 10, 11 and 12 nested and only 10 in the tree, 12 tries 11,
    // then lands under 10.
    for (const txm::model::Loop* q = t == kLoopNode && P ? P->parent : P; q && q->parent; q = q->parent)
      if (PlainNode* f = find(q)) return f->add(L, iv, t, n, out);
    add(L, iv, t, n, out);
  }
};

// A failed ASSERT leaves just this call, so the comparison of sibling nodes goes on. The argument
// `at` grows into a path such as "round 3/0/1", which locates the node.
void expect_same_tree(const Inter& a, const PlainNode& b, const std::string& at) {
  ASSERT_EQ(a.line, b.line) << at;
  ASSERT_EQ(a.loop_id, b.loop_id) << at;
  ASSERT_EQ(a.type, b.type) << at;
  ASSERT_EQ(a.times, b.times) << at;
  ASSERT_EQ(a.loops, b.loops) << at;
  ASSERT_EQ(a.interval() != nullptr, b.timed) << at;
  if (b.timed) {
    EXPECT_NEAR(a.interval()->GetExecTime(), b.seconds, 1e-9) << at;
  }
  ASSERT_EQ(a.children.size(), b.children.size()) << at;
  for (size_t i = 0; i < a.children.size(); ++i)
    expect_same_tree(*a.children[i], *b.children[i], at + "/" + std::to_string(i));
}

// Random loop forests with copies of loops (one id, other parents) under
// random sequences of loop and overhead nodes: the indexed tree is the
// walked one, line for line.
TEST_F(InterTree, AsThePlainWalk) {
  std::mt19937 rng(32);
  for (int round = 0; round < 200; ++round) {
    // A deque keeps its elements in place as it grows; `all` and both trees hold pointers to these
    // records, which a growing vector would move.
    std::deque<txm::model::Loop> copies;
    std::vector<txm::model::Loop*> all{model.body};
    const int n = 2 + static_cast<int>(rng() % 30);
    for (int k = 0; k < n; ++k) {
      txm::model::Loop* parent = all[rng() % all.size()];
      // Index 0 is the body and is not copied. The first pass finds nothing else in the list and
      // makes a real loop, so the later picks from index 1 have at least one entry. Parents are
      // picked from records made earlier, so no cycle can arise.
      if (rng() % 4 == 0 && all.size() > 1) {
        // A copy: another record of an existing loop's id.
        const txm::model::Loop* of = all[1 + rng() % (all.size() - 1)];
        txm::model::Loop& c = copies.emplace_back();
        c.id = of->id, c.line = of->line, c.parent = parent;
        all.push_back(&c);
      } else {
        all.push_back(model.loop(10 + static_cast<int>(rng() % 20), parent));
      }
    }
    Inter tree;
    PlainNode plain;
    std::string expected;
    struct Add {
      const txm::model::Loop* loop;
      int type;
      double seconds;
      bool with_time;
      double times;
      std::unique_ptr<Interval> interval;
    };
    // The intervals are made before the capture: making one prints.
    std::vector<Add> adds(1 + rng() % 40);
    for (Add& a : adds) {
      // Loops are picked in any order and repeatedly, so a child can come before its parent and
      // the climb to an ancestor is used too.
      a.loop = all[1 + rng() % (all.size() - 1)];
      a.type = rng() % 3 == 0 ? kOverheadNode : kLoopNode;
      a.seconds = 1e-3 * static_cast<double>(1 + rng() % 9);
      a.with_time = rng() % 2 == 0;
      a.times = static_cast<double>(rng() % 5);
      a.interval = timed(a.seconds);
    }
    testing::internal::CaptureStdout();
    for (const Add& a : adds) {
      tree.add_loop(a.loop, a.with_time ? a.interval.get() : nullptr, a.type, a.times);
      plain.add_loop(a.loop, a.with_time ? &a.seconds : nullptr, a.type, a.times, expected);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Compares the traces before the trees and ends the test at the first round that differs. The
    // fixed seed makes that round the same in each run.
    ASSERT_EQ(out, expected) << "round " << round;
    expect_same_tree(tree, plain, "round " + std::to_string(round));
  }
}

}  // namespace
