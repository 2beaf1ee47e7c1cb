// The times added to one node of the interval tree, against the node's times
// made as a fresh integrated copy per add: the same bits in every record and
// total, the same interval numbers taken, the same stop at the same add.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "expert/predict/inter.h"
#include "predict_model.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace {

using namespace txm::expert::predict;
using txm::predlib::Interval;
namespace pl = txm::predlib;

// Four processors, and a grid of the last two of them in other numbers.
struct Grids {
  Grids() : whole({4}, 0, 4, 1.0, 1e-4, 1e-8, 1.0, std::vector<double>(4, 1.0)), part({2}, {2}, &whole) {
    pl::currentVM = pl::RootVM = &whole;
    pl::GlobalProcCount = 4;
    pl::ProcClocks.assign(4, 0.0);
  }
  ~Grids() { pl::currentVM = pl::RootVM = nullptr; }
  pl::VM whole;
  pl::VM part;
};

// Times of every kind the adds book, of magnitudes whose sums round; short
// of work: more repeated work than all the work added before.
std::unique_ptr<Interval> random_times(std::mt19937& rng, bool short_of_work = false) {
  auto iv = std::make_unique<Interval>(0);
  std::uniform_real_distribution<double> mag(-7.0, -2.0);
  for (int p = 0; p < 4; ++p) {
    const double usr = short_of_work ? 1.0 : std::pow(10.0, mag(rng));
    iv->AddTime(pl::kTimeUser, p, usr);
    iv->AddTime(pl::kTimeSystem, p, std::pow(10.0, mag(rng)));
    iv->AddTime(pl::kTimeShadow, p, std::pow(10.0, mag(rng)));
    iv->AddTime(pl::kTimeInsuffUser, p, short_of_work ? 3 * usr : usr * 0.25);
  }
  iv->CalcIdleAndImbalance();
  return iv;
}

// Making and adding times prints.
struct Quiet {
  Quiet() { testing::internal::CaptureStdout(); }
  ~Quiet() { testing::internal::GetCapturedStdout(); }
};

// The node's times as a fresh integrated copy per add.
void copy_add(std::unique_ptr<Interval>& node, const Interval& add) {
  auto r = std::make_unique<Interval>(0);
  if (node) r->CopyTimes(*node);
  r->Combine(add, 1.0, 1.0);
  r->CalcIdleAndImbalance();
  r->Integrate();
  node = std::move(r);
}

void expect_same_bits(const Interval& a, const Interval& b, const std::string& at) {
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k <= pl::Reduction_real_synch; ++k) {
      const double x = a.GetProcTime(p, k), y = b.GetProcTime(p, k);
      EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << at << " proc " << p << " kind " << k << ": " << x << " " << y;
    }
  for (int k = 0; k <= pl::Productive_SYS_time; ++k) {
    const double x = a.GetTotal(k), y = b.GetTotal(k);
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << at << " total " << k << ": " << x << " " << y;
  }
}

class NodeTimes : public testing::Test {
 protected:
  // One add in turn to the node and to the copies; the grid of each add.
  struct Step {
    std::unique_ptr<Interval> times;
    bool part_grid = false;
    bool read_before = false;  // the node's times read before this add
  };

  // Adds the steps to a node of the tree and to the copies; both take the
  // same interval numbers.
  void run(std::vector<Step>& steps, const std::string& at) {
    Inter root;
    txm::model::Loop* loop = model.loop(10, model.body);
    std::unique_ptr<Interval> copies;
    const int start = pl::IntervalCounter;
    for (Step& s : steps) {
      pl::currentVM = s.part_grid ? &grids.part : &grids.whole;
      if (s.read_before && !root.children.empty()) root.children[0]->interval();
      root.add_loop(loop, s.times.get(), kLoopNode, -1.0);
    }
    const int node_numbers = pl::IntervalCounter - start;
    pl::IntervalCounter = start;
    for (Step& s : steps) {
      pl::currentVM = s.part_grid ? &grids.part : &grids.whole;
      copy_add(copies, *s.times);
    }
    pl::currentVM = &grids.whole;
    EXPECT_EQ(node_numbers, pl::IntervalCounter - start) << at;
    ASSERT_EQ(root.children.size(), 1u) << at;
    expect_same_bits(*root.children[0]->interval(), *copies, at);
  }

  tests::PredictModel model;
  Grids grids;
};

// Many adds; adds under a grid that is not the whole machine in its order,
// which combines and rates idle times on other processors (the adds under
// it and those after it); the node's times read between adds.
TEST_F(NodeTimes, AsFreshCopies) {
  struct Case {
    const char* name;
    unsigned seed;
    int rounds, most_adds;
    unsigned part_grid_one_in, read_one_in;  // 0: never
  } cases[] = {
      {"many adds", 7, 40, 60, 0, 0},
      {"part of the machine", 11, 40, 20, 3, 0},
      {"read between adds", 13, 20, 20, 0, 4},
      {"all of these", 19, 40, 30, 4, 5},
  };
  Quiet quiet;
  for (const Case& c : cases) {
    std::mt19937 rng(c.seed);
    for (int round = 0; round < c.rounds; ++round) {
      std::vector<Step> steps(1 + rng() % static_cast<unsigned>(c.most_adds));
      for (Step& s : steps) {
        s.times = random_times(rng);
        s.part_grid = c.part_grid_one_in && rng() % c.part_grid_one_in == 0;
        s.read_before = c.read_one_in && rng() % c.read_one_in == 0;
      }
      run(steps, std::string(c.name) + ", round " + std::to_string(round));
    }
  }
}

// An add whose sum has more repeated work than work stops the predictor at
// that add, with the copy's message and records.
TEST_F(NodeTimes, TheStopComesAtTheAddWhoseCopyStops) {
  std::mt19937 rng(17);
  std::vector<std::unique_ptr<Interval>> adds;
  {
    Quiet quiet;
    for (int i = 0; i < 6; ++i) adds.push_back(random_times(rng));
    adds.push_back(random_times(rng, true));
    for (int i = 0; i < 3; ++i) adds.push_back(random_times(rng));
  }

  auto stop_of = [&](auto add) {
    size_t at = 0;
    std::string message;
    testing::internal::CaptureStdout();
    try {
      for (; at < adds.size(); ++at) add(*adds[at]);
    } catch (const pl::PredictorError& e) {
      message = e.what();
    }
    return std::make_tuple(at, message, testing::internal::GetCapturedStdout());
  };
  Inter root;
  txm::model::Loop* loop = model.loop(10, model.body);
  const auto node = stop_of([&](const Interval& iv) { root.add_loop(loop, &iv, kLoopNode, -1.0); });
  std::unique_ptr<Interval> copies;
  const auto copied = stop_of([&](const Interval& iv) { copy_add(copies, iv); });
  ASSERT_LT(std::get<0>(copied), adds.size());  // the fixture stops
  EXPECT_EQ(std::get<0>(node), std::get<0>(copied));
  EXPECT_EQ(std::get<1>(node), std::get<1>(copied));
  // The node's trace adds its "Inter::add" lines; the stop's lines follow.
  const std::string& out = std::get<2>(node);
  const std::string& expected = std::get<2>(copied);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(out.substr(out.size() - std::min(out.size(), expected.size())), expected);
}

}  // namespace
