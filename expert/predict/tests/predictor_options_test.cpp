/*
 * Checks how options become a machine description and how processors are kept by cluster. A
 * topology added with AddTopology sets the grid's sizes and offsets, and GetMachine gives one
 * power per grid processor, drawn from the mapping. Clusters hold processors by number with their
 * powers, and ranges of them are turned into mapping entries. Bad numbers or ranges stop with a
 * code and a text.
 */
#include "expert/predict/predictor_options.h"

#include <gtest/gtest.h>

#include "predlib/tests/stop_check.h"

namespace {

using namespace txm::expert::predict;
using txm::predlib::tests::StopsWith;

TEST(PredictorOptions, MachineOfTheTopology) {
  PredictorOptions o(txm::predlib::kEthernet, 4, 100.0, 0.01, 512);
  o.AddTopology({2, 4});
  MachineParams mp;
  o.GetMachine(mp);
  EXPECT_EQ(mp.offsets, (std::vector<int>{0, 0}));
  EXPECT_EQ(mp.sizes, (std::vector<int>{2, 4}));
  EXPECT_EQ(mp.powers, std::vector<double>(8, 1.0));
  EXPECT_EQ(mp.channels, 4);
  EXPECT_DOUBLE_EQ(mp.tstart, 100.0);
  // A second machine without a second topology: the offsets queue is empty,
  // the sizes stay.
  o.GetMachine(mp);
  EXPECT_EQ(mp.offsets, (std::vector<int>{0, 0}));
  EXPECT_EQ(mp.sizes, (std::vector<int>{2, 4}));
}

TEST(PredictorOptions, FewerProcessorsThanTheGridNeverReadPastTheMapping) {
  PredictorOptions o(txm::predlib::kEthernet, 4, 100.0, 0.01, 4);
  ASSERT_EQ(o.Mapping.size(), 4u);
  o.AddTopology({8});
  MachineParams mp;
  o.GetMachine(mp);
  // Eight powers come from a mapping of four: processors past its end count as power 1.
  EXPECT_EQ(mp.powers, std::vector<double>(8, 1.0));
}

TEST(ClusterInfo, AddProcFillsTheGapWithUnitPowers) {
  txm::predlib::ClusterInfo c(3);
  c.AddProc(3, 2.0);
  ASSERT_EQ(c.procs.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.procs[static_cast<size_t>(i)].power, 1.0);
  EXPECT_EQ(c.procs[3].power, 2.0);
  EXPECT_EQ(c.procs[3].cluster, 3u);
  // Entering a number again replaces its power; the list does not grow.
  c.AddProc(1, 5.0);
  EXPECT_EQ(c.procs[1].power, 5.0);
  EXPECT_EQ(c.procs.size(), 4u);
}

TEST(ClusterSet, ClustersByNumber) {
  ClusterSet s;
  s.AddCluster(1);
  ASSERT_EQ(s.clusters.size(), 2u);
  EXPECT_EQ(s.clusters[0].number, 0u);
  EXPECT_EQ(s.clusters[1].number, 1u);
  s.AddProc(1, 1, 3.0);
  std::vector<double> powers;
  s.GetPowers(powers);
  EXPECT_EQ(powers, (std::vector<double>{1.0, 3.0}));
  std::vector<ProcEntry> mapped;
  s.AddProc(1, 4, 1.0);
  // The range includes both ends: 0 to 4 by step 2 gives 0, 2 and 4, which is why processor 4 was
  // added first.
  MapProcRange(mapped, 0, 4, 2, s.clusters[1]);
  ASSERT_EQ(mapped.size(), 3u);
  EXPECT_EQ(mapped[2].proc, 4);
}

TEST(ClusterStop, ErrorsReachTheCallerWithTheirText) {
  txm::predlib::ClusterInfo c;
  EXPECT_TRUE(StopsWith([&] { c.AddProc(-1, 1.0); }, 1, "Error 1 :in ClusterInfo proc num cannot be less the 0 "));
  std::vector<ProcEntry> out;
  // No processor has been entered in c, so 0 to 3 lies outside it.
  EXPECT_TRUE(StopsWith([&] { MapProcRange(out, 0, 3, 1, c); }, 1, "Error 4 : Wrong range for mapping processors "));
}

}  // namespace
