#include "expert/predict/inter.h"

#include <gtest/gtest.h>

#include <memory>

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
  ~Machine4() { txm::predlib::currentVM = txm::predlib::RootVM = nullptr; }
  txm::predlib::VM vm;
};

std::unique_ptr<Interval> timed(double seconds) {
  auto iv = std::make_unique<Interval>(0);
  iv->AddTimeAll(txm::predlib::kTimeUser, seconds);
  return iv;
}

class InterTree : public testing::Test {
 protected:
  predict_test::PredictModel model;
  Machine4 machine;
  Inter root;
};

TEST_F(InterTree, ParallelLoopInsideASequentialLoop) {
  auto* seq = model.loop(20, model.body);
  auto* par = model.loop(21, seq);
  auto w = timed(2e-3), m = timed(1e-6);
  testing::internal::CaptureStdout();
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
  EXPECT_NEAR(s.children[0]->interval->GetExecTime(), 0.2, 1e-12);
  EXPECT_NEAR(s.interval->GetExecTime(), 100 * (2e-3 + 1e-6), 1e-12);
  EXPECT_NEAR(root.interval->GetExecTime(), s.interval->GetExecTime(), 1e-12);
  EXPECT_TRUE(predict_test::has_line(out, "  call calc for loop 20 child=21\n"));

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
  EXPECT_TRUE(root.children[0]->children.empty());
  EXPECT_NEAR(root.children[0]->interval->GetExecTime(), 1e-4, 1e-12);
  EXPECT_NEAR(root.interval->GetExecTime(), 1e-4 + 1e-3, 1e-12);
}

TEST_F(InterTree, LoopWhoseParentHasNoNodeKeepsItsTimeUnderTheNearestAncestor) {
  auto* outer = model.loop(10, model.body);
  auto* middle = model.loop(11, outer);
  auto* inner = model.loop(12, middle);
  auto w = timed(1e-3), m = timed(1e-6);
  testing::internal::CaptureStdout();
  root.add_loop(outer, nullptr, kLoopNode, 10.0);
  root.add_loop(inner, w.get(), kLoopNode, -1.0);
  root.add_loop(outer, m.get(), kOverheadNode, -1.0);
  root.calc(1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 1u);
  const Inter& o = *root.children[0];
  ASSERT_EQ(o.children.size(), 2u);
  EXPECT_EQ(o.children[0]->line, 12);
  EXPECT_NEAR(o.interval->GetExecTime(), 10 * (1e-3 + 1e-6), 1e-12);
}

TEST_F(InterTree, TheSameLoopTwiceAddsItsTimes) {
  auto* par = model.loop(10, model.body);
  auto a = timed(1e-3), b = timed(2e-3);
  testing::internal::CaptureStdout();
  root.add_loop(par, a.get(), kLoopNode, -1.0);
  root.add_loop(par, b.get(), kLoopNode, -1.0);
  root.calc(1.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_NEAR(root.children[0]->interval->GetExecTime(), 3e-3, 1e-12);
}

TEST_F(InterTree, LoopsFoundByLine) {
  auto* a = model.loop(10, model.body);
  auto* b = model.loop(11, a);
  EXPECT_EQ(find_loop_by_line(model.body, 11), b);
  EXPECT_EQ(find_loop_by_line_in_all(10), a);
  EXPECT_EQ(find_loop_by_line_in_all(99), nullptr);
}

}  // namespace
