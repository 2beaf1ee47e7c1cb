/*
 * Runs the search for the best processor grids on small hand-made programs and checks both what it
 * prints and what it leaves behind. A test first puts arrays and loops into the fixture's model,
 * then adds versions whose directive codes refer to them, and calls search() once. The outcome is
 * then read from program-wide state: the list of predicted grids, the best version's number, and
 * the interval tree and models kept in the version itself. The first tests cover scores and
 * limits, the later ones versions that cannot be predicted or whose replay stops halfway.
 */
#include "expert/predict/grid_search.h"

#include <gtest/gtest.h>

#include "expert/globals.h"
#include "expert/predict/inter.h"
#include "expert/predict/proc_set_result.h"
#include "predlib/interval.h"
#include "predict_model.h"

namespace {

using namespace txm::expert::predict;
using txm::expert::predict::tests::distribute;
using txm::expert::predict::tests::par_loop2;
using txm::expert::predict::tests::has_line;

class GridSearch : public testing::Test {
 protected:
  // Returns the printed text; the results stay in the program's state, so a test that needs no
  // trace can drop the string.
  std::string search() { return txm::expert::predict::tests::capture(search_best_proc_sets); }
  txm::expert::predict::tests::PredictModel model;
};

// Eight processors give four grids of two dimensions: 1x8, 2x4, 4x2 and 8x1. All four are within
// the limit of 100 per dimension, and the two with the best score survive the cut.
TEST_F(GridSearch, HundredByHundredWithWidthsOneKeepsTwoByFourAndFourByTwo) {
  const int a = model.array("A", {100, 100});
  model.loop(10, model.body);
  model.version({{distribute(a, 2), 0.0f}, {par_loop2(10, a, 100, true, false), 1.0f}});
  const std::string out = search();
  // Each piece is looked up on its own, so the order between pieces is not checked. The Sort piece
  // spans several lines and does fix an order: four candidates, the erase line, then the two that
  // are left.
  for (const char* line : {"SJ total 1 \n", "Scheme 0\n", "  Max dim Array[0] = 100\n", "  Max dim Array[1] = 100\n",
                           "sz=100 / 1\n", "  LimitConfigurationSize[0] = 100\n",
                           "  LimitConfigurationSize[1] = 100\n",
                           "  Start searching optimal configuration of processor set\n",
                           "proc_count=8 num_conf=4\n", "total=4   4 \n", "max predict 4 \n",
                           "Sort 0  2 4 - 10000\nSort 1  4 2 - 10000\nSort 2  1 8 - 6923\nSort 3  8 1 - 6923\n"
                           "erase by PROC_SET_LIM\nSort 0  2 4 - 10000\nSort 1  4 2 - 10000\n",
                           "iter=1 best: - undefined yet; check proc_set(8): 2 4 ", "Start Model rout 0  sch 0\n",
                           "Scheme=0 Proc_num=8 Proc_set=2x4\n", "Searched Classification\n",
                           "Best set of processors (for cluster with 8 processors) = ",
                           "Checked variants : 2 of 4 (not-bad 4)  total 2\n"})
    EXPECT_TRUE(has_line(out, line)) << line;
  // The size is asserted first because the next lines index the list. The two grids have equal
  // scores, and 2x4 stays ahead of 4x2.
  ASSERT_EQ(proc_set_results().size(), 2u);
  EXPECT_EQ(proc_set_results()[0].proc_set, (std::vector<int>{2, 4}));
  EXPECT_EQ(proc_set_results()[1].proc_set, (std::vector<int>{4, 2}));
  EXPECT_EQ(txm::expert::best_par_id(), 0);
  EXPECT_GT(txm::expert::best_par_time(), 0.0);
  EXPECT_EQ(txm::expert::best_proc_set().size(), 2u);
  auto& v = txm::expert::schemes::versions()[0][0];
  ASSERT_NE(v.interval_root, nullptr);
  // 10 is the line of the loop and goes with pred_models[0]; -1 goes with pred_models[1], the
  // path's mean.
  EXPECT_EQ(v.pred_flags, (std::vector<int>{10, -1}));
  // The finished candidate's loop interval keeps its totals, not its
  // records; the path's mean keeps both.
  ASSERT_EQ(v.pred_models.size(), 2u);
  // A processor count of 0 means the per-processor records are gone; the execution time can still
  // be read because it comes from the totals.
  EXPECT_EQ(v.pred_models[0]->GetProcCount(), 0);
  EXPECT_GT(v.pred_models[0]->GetExecTime(), 0.0);
  EXPECT_EQ(v.pred_models[1]->GetProcCount(), 8);
  EXPECT_EQ(v.interval_root->interval()->GetProcCount(), 0);
  EXPECT_GT(v.interval_root->interval()->GetExecTime(), 0.0);
}

TEST_F(GridSearch, OneDimensionOfAHundredScores6923) {
  const int a = model.array("A", {100});
  model.version({{distribute(a, 1), 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "Sort 0  8 - 6923\n"));
  EXPECT_TRUE(has_line(out, "Scheme=0 Proc_num=8 Proc_set=8\n"));
}

TEST_F(GridSearch, ShadowWidthsLimitTheProcessors) {
  const int a = model.array("A", {12});
  std::vector<int> d = distribute(a, 1);
  // A width of 2 on a dimension of 12 elements allows 12 / 2 = 6 processors. The one grid of this
  // version needs 8, so it is counted but not kept, which the trace shows as "total=1   0".
  d[4] = d[5] = 2;
  model.version({{d, 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "  LimitConfigurationSize[0] = 6\n"));
  EXPECT_TRUE(has_line(out, "total=1   0 \n"));
  EXPECT_TRUE(has_line(out, "time=-- sec\n"));
  EXPECT_TRUE(proc_set_results().empty());
  // With no grid predicted the best version stays -1, and the time is printed as dashes.
  EXPECT_EQ(txm::expert::best_par_id(), -1);
}

TEST_F(GridSearch, UndistributedSchemeIsPredictedOnEight) {
  const int a = model.array("A", {100});
  // The 0 marks the dimension as not distributed. The grid of 8 then scores 0 but is still
  // predicted, so a zero score does not drop a candidate.
  model.version({{distribute(a, 1, {0}), 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "Sort 0  8 - 0\n"));
  ASSERT_EQ(proc_set_results().size(), 1u);
  EXPECT_EQ(proc_set_results()[0].proc_set, (std::vector<int>{8}));
}

TEST_F(GridSearch, AlignedArrayLimitsThroughItsTargetsDistribution) {
  const int a = model.array("A", {100, 100});
  const int b = model.array("B", {100, 6});
  // B's first dimension follows A's first, which is not distributed; its
  // second follows A's distributed second and limits it to 6.
  model.version({{distribute(a, 2, {0, 1}), 0.0f},
                 {{2, b, a, 2, 1, 1, 0, 2, 1, 0, 1, 1, 1, 1}, 0.0f}});
  // A's distributed dimension alone would allow 100 processors. B's second dimension has 6
  // elements, the smaller limit wins, and the lone grid of 8 falls away.
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "  LimitConfigurationSize[0] = 6\n"));
  EXPECT_TRUE(has_line(out, "total=1   0 \n"));
}

TEST_F(GridSearch, VersionsTheModelCannotTakeAreSkipped) {
  const int a = model.array("A", {100});
  const int big = model.array("F", {10, 10, 10, 10, 10});
  // A version without any codes, then one with five dimensions where the model takes at most four:
  // each is reported and passed over, and the search goes on to the third.
  model.version({});
  model.version({{distribute(big, 5), 0.0f}});
  model.version({{distribute(a, 1), 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "Not set end of seq loop\n"));
  EXPECT_TRUE(has_line(out, "VM rank more then 4 (rank = 5)\n"));
  ASSERT_EQ(proc_set_results().size(), 1u);
  // Skipped versions keep their numbers, so the one that is predicted is reported as 2, not 0.
  EXPECT_EQ(proc_set_results()[0].scheme, 2);
  EXPECT_EQ(txm::expert::best_par_id(), 2);
}

TEST_F(GridSearch, MachineOfFourProcessorsOnEightProcessorGrids) {
  model.machine(4);
  const int a = model.array("A", {100, 100});
  model.loop(10, model.body);
  model.version({{distribute(a, 2), 0.0f}, {par_loop2(10, a, 100, true, false), 1.0f}});
  search();
  ASSERT_EQ(proc_set_results().size(), 2u);
  // The candidate grids still have 8 processors although the machine has 4, and the prediction
  // must yield a positive time all the same.
  EXPECT_EQ(proc_set_results()[0].proc_count, 8);
  EXPECT_GT(proc_set_results()[0].par, 0.0f);
}

TEST_F(GridSearch, EqualSchemesKeepTheEarlierBest) {
  const int a = model.array("A", {100});
  model.version({{distribute(a, 1), 0.0f}});
  model.version({{distribute(a, 1), 0.0f}});
  search();
  // Both versions hold the same codes and so get the same time; a later version that merely equals
  // the best does not replace it.
  EXPECT_EQ(txm::expert::best_par_id(), 0);
}

// A bound without a value: the version gets no grid, the run goes on.
TEST_F(GridSearch, ArrayWithoutASizeIsNotPredicted) {
  const int a = model.array("A", {100});
  // Replaces the upper bound after the array is made, so A has no size by the time of the search.
  // The second version uses an array of its own and is not affected.
  txm::model::vars()[static_cast<size_t>(a)].hi[0] = model.unknown();
  model.version({{distribute(a, 1), 0.0f}});
  const int b = model.array("B", {100});
  model.version({{distribute(b, 1), 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "ERROR - No size of array 1.A - possible bad association\n"));
  EXPECT_TRUE(has_line(out, "Scheme=0\nBest set of processors (for cluster with 8 processors) = \ntime=-- sec\n"));
  ASSERT_EQ(proc_set_results().size(), 1u);
  EXPECT_EQ(proc_set_results()[0].scheme, 1);
  EXPECT_EQ(txm::expert::best_par_id(), 1);
}

// An alignment with an array the version never created stops the replay:
// the grid is dropped with the stop's message, the next version is predicted.
TEST_F(GridSearch, StoppedReplayDropsTheGrid) {
  const int a = model.array("A", {100});
  const int b = model.array("B", {100});
  const int c = model.array("C", {100});
  // The version distributes A but aligns B with C, which none of its codes creates. The replay
  // gets past the first directive and stops at the second.
  model.version({{distribute(a, 1), 0.0f}, {{2, b, c, 1, 1, 1, 0, 1, 1}, 0.0f}});
  model.version({{distribute(a, 1), 0.0f}});
  const std::string out = search();
  EXPECT_TRUE(has_line(out, "Wrong call AlnDA\n"));
  EXPECT_TRUE(has_line(out, "\nScheme=0 Proc_set=8: the prediction stopped (Wrong call AlnDA) - this grid is dropped\n"));
  EXPECT_TRUE(has_line(out, "Scheme=0\nBest set of processors (for cluster with 8 processors) = \ntime=-- sec\n"));
  // The grid counts among the candidates but not among the checked ones.
  EXPECT_TRUE(has_line(out, "Checked variants : 0 of 1 (not-bad 1)  total 0\n"));
  ASSERT_EQ(proc_set_results().size(), 1u);
  EXPECT_EQ(proc_set_results()[0].scheme, 1);
  EXPECT_EQ(txm::expert::best_par_id(), 1);
  const auto& v = txm::expert::schemes::versions()[0][0];
  // What the replay had gathered before the stop is gone: no models are kept, and the tree is a
  // root without children.
  EXPECT_TRUE(v.pred_models.empty());
  ASSERT_NE(v.interval_root, nullptr);
  EXPECT_TRUE(v.interval_root->children.empty());
}

}  // namespace
