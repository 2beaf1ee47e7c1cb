/*
 * Replays hand-written versions on a small program model and checks the trace and the predicted
 * times. A test creates arrays and loops, adds versions made of integer codes, and calls search(),
 * which returns the trace; the times are then read from proc_set_results(), with an entry for each
 * version and candidate grid. The program model, versions and results are global, so PredictModel
 * resets them when it is built and destroyed. Code times act as microseconds per iteration,
 * predicted times as seconds.
 */
#include "expert/predict/scheme_replay.h"

#include <gtest/gtest.h>

#include <deque>

#include "expert/predict/call_sequences.h"
#include "expert/predict/proc_set_result.h"
#include "predict_model.h"
#include "predlib/state.h"

namespace {

using namespace txm::expert::predict;
namespace es = txm::expert::schemes;
using txm::expert::predict::tests::distribute;
using txm::expert::predict::tests::par_loop2;
using txm::expert::predict::tests::has_line;

// The count is (|last - first| + 1) / |step| and is not rounded: 1 to 10 by 3 gives 10/3, where a
// Fortran DO would run 4 times. A step that leads away from the last value gives 0, and step 0
// with equal bounds gives 1.
TEST(LoopTripCount, Table) {
  struct Case {
    int first, last, step;
    double count;
  } cases[] = {
      {1, 100, 1, 100.0}, {1, 10, 3, 10.0 / 3}, {10, 1, -1, 10.0}, {10, 1, -3, 10.0 / 3},
      {1, 0, 1, 0.0},     {5, 1, 1, 0.0},       {1, 5, -1, 0.0},   {3, 3, 0, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(fractional_trip_count(c.first, c.last, c.step), c.count) << c.first << ":" << c.last << ":" << c.step;
}

class Replay : public testing::Test {
 protected:
  std::string search() { return txm::expert::predict::tests::capture(search_best_proc_sets); }
  txm::expert::predict::tests::PredictModel model;
};

TEST_F(Replay, DistributeOfARankTwoArray) {
  const int a = model.array("A", {100, 50});
  // The flags distribute the second dimension only. The trace lists dimensions last first, so
  // A(100,50) shows as 50 100 and the distributed 50 becomes axis 1.
  model.version({{distribute(a, 2, {0, 1}), 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "crtamv SizeArray= 50 100\n"));
  EXPECT_TRUE(has_line(out, "distr AxisArray= 1\n"));
  // Arrays are numbered by their place in vars.
  EXPECT_TRUE(has_line(out, "d crtda A  addr=1048576\n"));
  EXPECT_TRUE(has_line(out, "d align AxisArray= 1 2\n"));
}

TEST_F(Replay, AlignAndParallelLoopWithShadowsAndReduction) {
  const int a = model.array("A", {100, 100});
  const int b = model.array("B", {100, 100});
  model.loop(10, model.body);
  std::vector<int> loop = par_loop2(10, a, 100, true, false);
  // One reduction entry: its count at 1, its triple after the loop ranges.
  loop[1] = 1;
  // The loop code has 14 leading values and two ranges of three, so the reductions start at 14 + 6
  // = 20, before the shadow entry.
  loop.insert(loop.begin() + 20, {0, 1, 4});
  model.version({{distribute(a, 2), 0.0f},
                 {{es::DIR_ALIGN, b, a, 2, 1, 1, 0, 2, 1, 0, 1, 1, 1, 1}, 0.0f},
                 {loop, 2.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "ccc=1\n"));
  EXPECT_TRUE(has_line(out, "a align AxisArray= 1 2\n"));
  // 100 x 100 iterations, each of the code's time 2.0, make the 0.02 s of the next line.
  EXPECT_TRUE(has_line(out, "iters=10000\n"));
  EXPECT_TRUE(has_line(out, "time whole loop =0.020000 sec\n"));
  EXPECT_TRUE(has_line(out, "ins_sh  A  ArrayPtr=1048576\n"));
  EXPECT_TRUE(has_line(out, "mappl AxisArray= 2 1\n"));
  // Both dimensions are distributed, so eight processors have two candidate grids, 2x4 and 4x2.
  ASSERT_EQ(proc_set_results().size(), 2u);
  for (const ProcSetResult& r : proc_set_results()) {
    ASSERT_EQ(r.times.size(), 1u);
    EXPECT_EQ(r.times[0].loop->line, 10);
    // A fourth of the loop's 20 ms on each of eight processors, and more.
    EXPECT_GT(r.par, 0.02f / 8);
    EXPECT_LT(r.par, 0.02f);
    // The loop has shadow edges to exchange and a reduction to combine, so its communication
    // cannot be free.
    EXPECT_GT(r.comm, 0.0f);
  }
}

// Two arrays of one storage group are two objects: the alignment of one
// with the other does not replace its target; a formal argument of the
// group names the array created for it.
TEST_F(Replay, ArraysSharingStorageAreDistinctObjects) {
  const int w = model.array("W", {100});
  const int a = model.array("A", {100});
  const int x = model.array("X", {100});
  auto& vars = txm::model::vars();
  vars[static_cast<size_t>(a)].assoc_group = vars[static_cast<size_t>(x)].assoc_group =
      vars[static_cast<size_t>(w)].assoc_group;
  model.loop(10, model.body);
  // X has no distribution or alignment of its own; the loop on it can be placed only through an
  // array of its storage group.
  std::vector<int> on_x{es::DIR_PARALLEL, 0, 0, 0, 10, x, 1, 1, 1, 0, 1, 1, 100, 1};
  model.version(
      {{distribute(w, 1), 0.0f}, {{es::DIR_ALIGN, a, w, 1, 1, 1, 0, 1, 1}, 0.0f}, {on_x, 1.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "d crtda W  addr=1048576\n"));
  EXPECT_EQ(out.find("the prediction stopped"), std::string::npos) << out;
  ASSERT_EQ(proc_set_results().size(), 1u);
  ASSERT_EQ(proc_set_results()[0].times.size(), 1u);
  EXPECT_GT(proc_set_results()[0].par, 0.0f);
}

TEST_F(Replay, AcrossLoopPredictedEndToEnd) {
  const int a = model.array("A", {100, 100}, 4);
  model.loop(10, model.body);
  model.version({{distribute(a, 2), 0.0f}, {par_loop2(10, a, 100, false, true), 1.0f}});
  const std::string out = search();
  // With ACROSS the loop runs from 2 to 99 in both dimensions: 98 x 98 = 9604, which at 1
  // microsecond each is 9604e-6 s.
  EXPECT_TRUE(has_line(out, "iters=9604\n"));
  ASSERT_EQ(proc_set_results().size(), 2u);
  for (const ProcSetResult& r : proc_set_results()) {
    // The pipeline: slower than an even split, faster than one processor.
    EXPECT_GT(r.par, 9604e-6f / 8);
    EXPECT_LT(r.par, 9604e-6f);
  }
}

TEST_F(Replay, SequentialLoopAroundAParallelLoop) {
  const int a = model.array("A", {100, 100});
  auto* seq = model.loop(20, model.body);
  model.loop(21, seq);
  // The markers open loop 20 with 50 iterations (third value 0) and close it (third value 1); the
  // codes between them are predicted as repeated 50 times. No code names its loop record here, so
  // the replay finds the loops by line.
  model.version({{distribute(a, 2), 0.0f},
                 {{es::DIR_LOOP_MARKER, 20, 0, 50}, 1.0f},
                 {par_loop2(21, a, 100, false, false), 1.0f},
                 {{es::DIR_LOOP_MARKER, 20, 1}, 0.0f}});
  search();
  ASSERT_EQ(proc_set_results().size(), 2u);
  const ProcSetResult& r = proc_set_results()[0];
  ASSERT_EQ(r.times.size(), 3u);
  EXPECT_EQ(r.times[0].loop->line, 20);
  EXPECT_EQ(r.times[1].loop->line, 21);
  EXPECT_EQ(r.times[2].loop->line, 20);
  // Entry 0 is the whole sequential loop, entry 1 the parallel loop inside it and entry 2 the
  // sequential loop's own overhead. The last two already cover all 50 iterations, hence the
  // division by 50 before the sum is multiplied again.
  EXPECT_NEAR(r.times[0].par, 50 * (r.times[1].par / 50 + r.times[2].par / 50), 1e-6);
  // The version's total takes the outer loop once; adding the nested entries as well would count
  // them twice.
  EXPECT_NEAR(r.par, r.times[0].par, 1e-6);
  // 100 x 100 iterations of 1 microsecond take 0.01 s, so 50 rounds split evenly over eight
  // processors need 0.0625 s, and the prediction must come out above that.
  EXPECT_GT(r.times[1].par, 50 * 0.01f / 8);
}

TEST_F(Replay, NegativeTripCountBooksNothing) {
  const int a = model.array("A", {100, 100});
  auto* seq = model.loop(20, model.body);
  model.loop(21, seq);
  std::vector<int> loop = par_loop2(21, a, 100, false, false);
  loop[14] = 100;  // 100 down to 1 by a positive step
  loop[15] = 1;
  model.version({{distribute(a, 2), 0.0f},
                 {{es::DIR_LOOP_MARKER, 20, 0, -5}, 1.0f},
                 {loop, 1.0f},
                 {{es::DIR_LOOP_MARKER, 20, 1}, 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "iters=0\n"));
  ASSERT_FALSE(proc_set_results().empty());
  // A trip count of -5 taken as it stands would turn the loop's time negative.
  for (const IntervalTimes& t : proc_set_results()[0].times) EXPECT_GE(t.par, 0.0f);
}

TEST_F(Replay, KindsWithoutCostAddNothing) {
  const int a = model.array("A", {100});
  model.version({{distribute(a, 1), 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {{es::DIR_REMOTE, 7, a, 0, 1, 0}, 0.0f}});
  search();
  ASSERT_EQ(proc_set_results().size(), 1u);
  EXPECT_TRUE(proc_set_results()[0].times.empty());
}

// A parallel loop's remote access (its kind-5 code right before the loop's)
// reaches the replay and books nothing: predicted times do not count it.
TEST_F(Replay, ARemoteAccessBeforeAParallelLoopBooksNothing) {
  const int a = model.array("A", {100, 100});
  const int b = model.array("B", {100, 100});
  model.loop(10, model.body);
  model.version({{distribute(a, 2), 0.0f}, {distribute(b, 2), 0.0f},
                 {par_loop2(10, a, 100, false, false), 1.0f}});
  // Same as version 0 but for the remote code, so a difference in the times could come only from
  // that.
  model.version({{distribute(a, 2), 0.0f}, {distribute(b, 2), 0.0f},
                 {{es::DIR_REMOTE, 10, b, 1, -1, 101, 0, 1, 0}, 0.0f},
                 {par_loop2(10, a, 100, false, false), 1.0f}});
  search();
  std::vector<const ProcSetResult*> by_version[2];
  for (const ProcSetResult& r : proc_set_results())
    if (r.scheme == 0 || r.scheme == 1) by_version[r.scheme].push_back(&r);
  ASSERT_FALSE(by_version[0].empty());
  ASSERT_EQ(by_version[0].size(), by_version[1].size());
  for (size_t i = 0; i < by_version[0].size(); ++i) {
    EXPECT_EQ(by_version[0][i]->proc_set, by_version[1][i]->proc_set);
    EXPECT_FLOAT_EQ(by_version[0][i]->par, by_version[1][i]->par);
    EXPECT_FLOAT_EQ(by_version[0][i]->comm, by_version[1][i]->comm);
  }
}

TEST_F(Replay, AJumpSplitsThePathAndThePathsMergeAtItsTarget) {
  const int a = model.array("A", {100, 100});
  model.loop(10, model.body);
  model.version({{distribute(a, 2), 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {{es::DIR_JUMP}, 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {par_loop2(10, a, 100, false, false), 1.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "goto \n"));
  // Code 4, counted from 0, is the parallel loop; the paths join before it, so it is not predicted
  // on each of them.
  EXPECT_TRUE(has_line(out, "j=1 res_line=4\n"));
  EXPECT_TRUE(has_line(out, "svertka 0 << 1 << 1   exec "));
  // The loop is modelled once, on the merged path.
  EXPECT_EQ(txm::expert::schemes::versions()[0][0].pred_flags, (std::vector<int>{10, -1}));
}

// Two sequential loops on line 20 (of two files), each with a parallel loop
// on line 21 inside: every code names its own loop, and each inner loop's
// time goes under its own sequential loop.
TEST_F(Replay, CodesOfLoopsOfOneLineGoToTheirOwnLoops) {
  const int a = model.array("A", {100, 100});
  auto* s1 = model.loop(20, model.body);
  auto* p1 = model.loop(21, s1);
  auto* s2 = model.loop(20, model.body);
  auto* p2 = model.loop(21, s2);
  auto& v = model.version({{distribute(a, 2), 0.0f},
                           {{es::DIR_LOOP_MARKER, 20, 0, 10}, 1.0f},
                           {par_loop2(21, a, 100, false, false), 1.0f},
                           {{es::DIR_LOOP_MARKER, 20, 1}, 0.0f},
                           {{es::DIR_LOOP_MARKER, 20, 0, 30}, 1.0f},
                           {par_loop2(21, a, 100, false, false), 1.0f},
                           {{es::DIR_LOOP_MARKER, 20, 1}, 0.0f}});
  const txm::model::Loop* owners[] = {nullptr, s1, p1, s1, s2, p2, s2};
  for (size_t i = 0; i < v.v_dir_bin.size(); ++i) v.v_dir_bin[i].loop = owners[i];
  search();
  ASSERT_FALSE(proc_set_results().empty());
  std::vector<const txm::model::Loop*> loops;
  for (const IntervalTimes& t : proc_set_results()[0].times) loops.push_back(t.loop);
  // Each sequential loop, its parallel loop and its overhead, in turn.
  EXPECT_EQ(loops, (std::vector<const txm::model::Loop*>{s1, p1, s1, s2, p2, s2}));
  const std::vector<IntervalTimes>& t = proc_set_results()[0].times;
  EXPECT_NEAR(t[4].par / t[1].par, 3.0, 1e-3);  // 30 iterations of the second against 10
}

TEST_F(Replay, AJumpBackIsIgnored) {
  const int a = model.array("A", {100});
  model.version({{distribute(a, 1), 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {{es::DIR_INHERIT, a}, 0.0f},
                 {{es::DIR_JUMP}, 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "goto error: jump back - cannot make prediction - so ignore goto\n"));
  // The trace of a second path would contain this text, so its absence shows that the jump started
  // none.
  EXPECT_FALSE(has_line(out, "j=1 "));
}

// Codes of one data with other directive texts and of one text with other
// data, more of them than the replay keeps descriptions of, in turn: each
// directive's trace describes its own code.
TEST_F(Replay, EachDirectiveIsDescribedByItsOwnCode) {
  const int a = model.array("A", {100});
  const int b = model.array("B", {100});
  // Entries differ in as little as the text, one data value, an added value, a trailing blank or
  // the kind, so a description looked up by only part of the code would come out wrong.
  const std::vector<std::pair<std::vector<int>, std::string>> kinds = {
      {{es::DIR_INHERIT, a}, "INHERIT A"},    {{es::DIR_INHERIT, a}, "INHERIT B"},
      {{es::DIR_INHERIT, b}, "INHERIT A"},    {{es::DIR_INHERIT, b}, "INHERIT B"},
      {{es::DIR_INHERIT, a, 0}, "INHERIT A"}, {{es::DIR_INHERIT, a}, "INHERIT A "},
      {{es::DIR_INHERIT}, "INHERIT"},         {{es::DIR_INHERIT}, ""},
      {{es::DIR_KIND_10, a}, "INHERIT A"},    {{es::DIR_INHERIT, b, 1}, "INHERIT B"},
      {{es::DIR_INHERIT, 1, b}, "INHERIT B"},
  };
  auto& v = model.version({{distribute(a, 1), 0.0f}});
  std::vector<std::string> described;
  for (int round = 0; round < 3; ++round)
    for (size_t k = 0; k < kinds.size(); ++k) {
      // 5 and 11 have no common factor, so each round takes every kind once, starting one further
      // on: round 0 goes 0, 5, 10, 4 and so on, round 1 goes 1, 6, 0, 5.
      const auto& kind = kinds[(k * 5 + static_cast<size_t>(round)) % kinds.size()];
      es::BinDir code;
      code.data = kind.first;
      v.v_dir_bin.push_back(code);
      v.lines.push_back(kind.second);
      std::string d = "i=" + std::to_string(v.v_dir_bin.size() - 1) + " \nstr dir=" + kind.second + "\nbin dir=";
      for (int x : kind.first) d += std::to_string(x) + " ";
      described.push_back(d + "\n");
    }
  const std::string out = search();
  size_t at = 0;
  for (const std::string& d : described) {
    const size_t found = out.find(d, at);
    ASSERT_NE(found, std::string::npos) << d;
    at = found + d.size();
  }
}

// Loops closing in turn with other times, then again with the first: each
// loop's overhead is its own time's.
TEST_F(Replay, EachLoopsOverheadIsOfItsOwnTime) {
  const int a = model.array("A", {100});
  auto& v = model.version({{distribute(a, 1), 0.0f},
                           {{es::DIR_LOOP_MARKER, 20, 0, 10}, 1.0f},
                           {{es::DIR_LOOP_MARKER, 20, 1}, 0.0f},
                           {{es::DIR_LOOP_MARKER, 30, 0, 10}, 3.0f},
                           {{es::DIR_LOOP_MARKER, 30, 1}, 0.0f},
                           {{es::DIR_LOOP_MARKER, 40, 0, 10}, 1.0f},
                           {{es::DIR_LOOP_MARKER, 40, 1}, 0.0f},
                           {{es::DIR_LOOP_MARKER, 50, 0, 10}, 2.0f},
                           {{es::DIR_LOOP_MARKER, 50, 1}, 0.0f}});
  const int lines[] = {0, 20, 20, 30, 30, 40, 40, 50, 50};
  // Codes 1, 3, 5 and 7 open a loop and the code after each closes it, so both get the same new
  // record.
  for (size_t i = 1; i < v.v_dir_bin.size(); i += 2) v.v_dir_bin[i].loop = v.v_dir_bin[i + 1].loop = model.loop(lines[i], model.body);
  search();
  ASSERT_FALSE(proc_set_results().empty());
  for (const ProcSetResult& r : proc_set_results()) {
    ASSERT_EQ(r.times.size(), 4u);
    EXPECT_GT(r.times[0].par, 0.0f);
    // All four loops have 10 iterations, so their overheads relate as the times 1, 3, 1 and 2. The
    // third returns to the first's time after another came between, which a value kept from the
    // last closing would get wrong.
    EXPECT_NEAR(r.times[1].par / r.times[0].par, 3.0, 1e-5);
    EXPECT_FLOAT_EQ(r.times[2].par, r.times[0].par);
    EXPECT_NEAR(r.times[3].par / r.times[0].par, 2.0, 1e-5);
  }
}

// The copies of one loop (records of one id, one per call path) close one
// after another: their node holds each copy's overhead once, and the
// replay numbers its intervals as it does per copy, two a closing (its
// overhead and its node's times).
struct CopiesRun {
  std::vector<float> par;  // the node's, per candidate grid
  int numbers = 0;
};

// Each run has a model of its own, whose reset lets the interval numbers of different runs be
// compared.
CopiesRun run_copies(int n) {
  txm::expert::predict::tests::PredictModel model;
  const int a = model.array("A", {100});
  txm::model::Loop* loop = model.loop(20, model.body);
  // The codes keep pointers to these copies; a deque does not move its elements when it grows at
  // the end, as a vector may.
  std::deque<txm::model::Loop> copies;
  auto& v = model.version({{distribute(a, 1), 0.0f}});
  for (int k = 0; k < n; ++k) {
    // The first pair uses the model's record, the others copies equal in id but at different
    // addresses.
    const txm::model::Loop* l = k == 0 ? loop : &copies.emplace_back(*loop);
    v.v_dir_bin.push_back({{es::DIR_LOOP_MARKER, 20, 0, 10}, 2.0f, l});
    v.v_dir_bin.push_back({{es::DIR_LOOP_MARKER, 20, 1}, 0.0f, l});
  }
  // Each code needs a directive text at its own index; the marker codes were added without one.
  v.lines.resize(v.v_dir_bin.size(), "dir 7");
  txm::expert::predict::tests::capture(search_best_proc_sets);
  CopiesRun r;
  for (const ProcSetResult& p : proc_set_results()) {
    EXPECT_EQ(p.times.size(), 1u);
    r.par.push_back(p.times.empty() ? 0.0f : p.times[0].par);
  }
  r.numbers = txm::predlib::IntervalCounter;
  return r;
}

TEST(ReplayCopies, CopiesOfALoopAddTheirOverheadsOnceEach) {
  const CopiesRun one = run_copies(1), five = run_copies(5), six = run_copies(6);
  ASSERT_FALSE(one.par.empty());
  ASSERT_EQ(five.par.size(), one.par.size());
  ASSERT_EQ(six.par.size(), one.par.size());
  const int grids = static_cast<int>(one.par.size());
  for (size_t i = 0; i < one.par.size(); ++i) {
    EXPECT_GT(one.par[i], 0.0f);
    EXPECT_NEAR(five.par[i] / one.par[i], 5.0, 1e-5);
    EXPECT_NEAR(six.par[i] / one.par[i], 6.0, 1e-5);
  }
  // Five copies close four times more than one, and each closing takes two numbers on each grid: 8
  // more per grid.
  EXPECT_EQ(five.numbers - one.numbers, 2 * 4 * grids);
  EXPECT_EQ(six.numbers - five.numbers, 2 * grids);
}

}  // namespace
