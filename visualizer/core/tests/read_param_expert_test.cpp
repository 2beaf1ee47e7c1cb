/*
 * Checks how versions, task variants, machines and grids are looked up by index, id or name, and
 * how the fastest combination is chosen. Read loads everything first and closes the database. A
 * lookup that finds nothing answers with an empty string, 0 or -1, depending on the call.
 */
#include "visualizer/core/read_param_expert.h"

#include <gtest/gtest.h>

#include "fixture_db.h"

using txm::viscore::CReadParamExpert;
using txm::viscore::tests::make_db;
using txm::viscore::tests::make_fixture_db;
using txm::viscore::tests::Messages;

namespace {

struct VisParamExpertTest : ::testing::Test {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

TEST_F(VisParamExpertTest, EnumerationsNamesAndGrids) {
  make_fixture_db("prog", "versions.sql");
  CReadParamExpert p;
  // The result counts the task variants, of which there are two, not the three versions.
  EXPECT_EQ(p.Read("prog"), 2);
  EXPECT_FALSE(txm::progdb::db_is_open());
  int id = -1;
  // The argument is an index from 0 and the id comes back separately: index 1 holds id 2.
  EXPECT_EQ(p.GetScheme(1, id), "vB");
  EXPECT_EQ(id, 2);
  id = 42;
  EXPECT_EQ(p.GetScheme(3, id), "");  // one past the last version
  // A failed lookup leaves the caller's id as it was.
  EXPECT_EQ(id, 42);
  EXPECT_EQ(p.GetVariant(1, id), "cl2");
  // Fetching a variant by index also makes it the current one.
  EXPECT_EQ(p.current_variant(), 2);
  // This call takes an id, so 1 means cl1 here, while index 1 above gave cl2.
  EXPECT_EQ(p.GetVariantName(1), "cl1");
  EXPECT_EQ(p.GetVariantName(9), "");
  EXPECT_EQ(p.GetMachine(0, id), "eth");
  EXPECT_EQ(p.GetMachine(1, id), "");
  EXPECT_EQ(p.GetMachineName(1), "eth");
  EXPECT_EQ(p.GetGridText(1), "2x4");
  EXPECT_EQ(p.GetGridText(2), "");

  EXPECT_EQ(p.GetFirstGridOfVersion(1), 1);
  EXPECT_EQ(p.GetNextGridOfVersion(1), 2);  // one per parperf row
  // The position is kept in the reader, so the same call gives 2 and then -1.
  EXPECT_EQ(p.GetNextGridOfVersion(1), -1);
  EXPECT_EQ(p.GetFirstGridOfVersion(7), -1);

  const struct {
    char letter;
    const char* name;
    int id;
  } names[] = {{'p', "vC", 3}, {'p', "VC", 0}, {'c', "cl2", 2}, {'g', "g1", 1}, {'m', "eth", 1}, {'m', "x", 0}};
  // Names are compared with regard to case: vC is found, VC gives 0.
  for (const auto& n : names) EXPECT_EQ(p.FindIdByName(n.letter, n.name), n.id) << n.letter << n.name;
  Messages m;
  EXPECT_EQ(p.FindIdByName('z', "vA"), 0);
  EXPECT_EQ(m.seen.size(), 1u);
}

TEST_F(VisParamExpertTest, BestVersionIsTheFirstSmallestTimeOfLoopOne) {
  make_fixture_db("prog", "versions.sql");
  CReadParamExpert p;
  p.Read("prog");
  int v, g, c, mach;
  ASSERT_EQ(p.FindBestVersion(v, g, c, mach), 1);
  EXPECT_EQ(std::to_string(v) + "," + std::to_string(g) + "," + std::to_string(c) + "," + std::to_string(mach),
            "2,2,2,1");
}

TEST_F(VisParamExpertTest, WithoutPredictionsThereIsNoBestVersion) {
  make_db("prog",
          "INSERT INTO pvers VALUES (1, 'vA', '');"
          "INSERT INTO parperf VALUES (1, 1, 1, 1, 5, '1', '1', '0', '');");
  Messages m;
  CReadParamExpert p;
  EXPECT_EQ(p.Read("prog"), 0);  // no task variants
  // The nines prove that a failed search overwrites its outputs with -1, and having no predictions
  // raises no message.
  int v = 9, g = 9, c = 9, mach = 9;
  EXPECT_EQ(p.FindBestVersion(v, g, c, mach), 0);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(mach, -1);
  EXPECT_TRUE(m.seen.empty());
}

}  // namespace
