#include <gtest/gtest.h>

#include "fixture_db.h"
#include "visualizer/core/read_control.h"
#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"
#include "visualizer/core/read_param_expert.h"
#include "visualizer/core/read_vars.h"

using namespace txm::viscore;

namespace {

// A file that is no database: each reader says so once and answers from
// empty tables.
TEST(VisBadDatabaseTest, EveryReaderSaysSoOnceAndHoldsNothing) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  dir.write("bad.db", "this is no database file, only text long enough to be read as a header\n");
  tests::Messages m;

  CReadGeneralRouts g;
  EXPECT_EQ(g.Read("bad"), 0);
  EXPECT_EQ(g.record_count(), 0);
  CReadLoops l;
  l.Read("bad");
  EXPECT_EQ(l.SetCurrentPU(1), 0);
  EXPECT_EQ(l.GetNextLoop(0), -1);
  CReadParamExpert p;
  EXPECT_EQ(p.Read("bad"), 0);
  int v, gr, c, mach;
  EXPECT_EQ(p.FindBestVersion(v, gr, c, mach), 0);
  CReadVars vars;
  vars.Read("bad");
  EXPECT_EQ(vars.GetNextVar(), "");
  CReadControl control;
  EXPECT_EQ(control.ReadTable("bad", "pvers"), 1);

  // One failed open per reader and the loop reader's unknown unit.
  EXPECT_EQ(m.seen.size(), 6u);
  for (const std::string& s : m.seen) EXPECT_EQ(s.rfind("Assertion failed: ", 0), 0u) << s;
  EXPECT_FALSE(txm::progdb::db_is_open());
}

}  // namespace
