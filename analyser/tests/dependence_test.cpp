// Dependence rows of single loops, on databases written row by row.
#include <gtest/gtest.h>

#include "analyser/tests/one_loop.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

std::vector<std::string> deps_of(const std::string& db, int var) {
  return query(db, "SELECT id, loop, T_type FROM depends WHERE var=" + std::to_string(var) + " ORDER BY id");
}

TEST(SorvikDependence, SameElementInOneIterationGivesNoRow) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.usage(3, A, "WRITE", {p.i});
    p.db.usage(3, A, "READ", {p.i});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(deps_of("prog.db", A).empty());
  // The loop's own variable: OUT and a maybe-private PRIV.
  EXPECT_EQ(deps_of("prog.db", I), (std::vector<std::string>{"0|2|OUT", "1|2|PRIV"}));
  EXPECT_EQ(query("prog.db", "SELECT depend_id FROM dep_maybe"), std::vector<std::string>{"1"});
}

TEST(SorvikDependence, PreviousElementGivesFlowAntiRegTriple) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int im1 = p.db.linear("I-1", {{1, I}, {-1, 0}}, "I;1;-");
    p.db.usage(3, A, "WRITE", {p.i});
    p.db.usage(3, A, "READ", {im1});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(deps_of("prog.db", A), (std::vector<std::string>{"0|2|FLOW", "1|2|ANTI", "2|2|REG"}));
  auto maybe = query("prog.db", "SELECT depend_id FROM dep_maybe ORDER BY depend_id");
  ASSERT_FALSE(maybe.empty());
  EXPECT_EQ(maybe[0], "2");
  EXPECT_EQ(query("prog.db", "SELECT depend_id, usage_id FROM dep_usage WHERE depend_id=2"),
            (std::vector<std::string>{"2|1", "2|2"}));
  EXPECT_TRUE(contains(r.out, "out FLOW ANTI RW!! loop=3 var=A dim=1\n"));
}

TEST(SorvikDependence, WriteNotIndexedByTheLoopGivesOut) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int j = p.db.linear("J", {{1, J}});
    p.db.usage(3, A, "WRITE", {j});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(deps_of("prog.db", A), std::vector<std::string>{"0|2|OUT"});
  EXPECT_EQ(query("prog.db", "SELECT depend_id FROM dep_maybe WHERE depend_id=0"), std::vector<std::string>{"0"});
}

TEST(SorvikDependence, ScalarWrittenTwiceGivesOutAndPriv) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.usage(3, S, "WRITE", {});
    p.db.usage(3, S, "WRITE", {});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(deps_of("prog.db", S), (std::vector<std::string>{"0|2|OUT", "1|2|PRIV"}));
  EXPECT_EQ(query("prog.db", "SELECT depend_id FROM dep_maybe WHERE depend_id<2"), std::vector<std::string>{"1"});
}

// A(I+K) written and A(I) read touch one element in two iterations.
TEST(SorvikDependence, OffsetTestLooksAtTheTermsOfBothAccesses) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int ik = p.db.linear("I+K", {{1, I}, {1, K}}, "I;K;+");
    p.db.usage(3, A, "WRITE", {ik});
    p.db.usage(3, A, "READ", {p.i});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(deps_of("prog.db", A), (std::vector<std::string>{"0|2|FLOW", "1|2|ANTI", "2|2|REG"}));
}

// A whole-array read has fewer indexes than the rank: it may touch any element.
TEST(SorvikDependence, AccessWithFewerIndexesThanRankIsUnknown) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int j = p.db.linear("J", {{1, J}});
    p.db.usage(3, B, "WRITE", {p.i, j});
    p.db.usage(3, B, "READ", {p.i});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(deps_of("prog.db", B), (std::vector<std::string>{"0|2|FLOW", "1|2|ANTI", "2|2|REG"}));
}

TEST(SorvikDependence, ConstantDistanceInAnotherDimensionRulesOut) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int j = p.db.linear("J", {{1, J}});
    int j1 = p.db.linear("J+1", {{1, J}, {1, 0}}, "J;1;+");
    p.db.usage(3, B, "WRITE", {p.i, j});
    p.db.usage(3, B, "READ", {p.i, j1});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(deps_of("prog.db", B).empty());
}

TEST(SorvikDependence, LoopWithEqualBoundTextsRecordsNothing) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("loops", "3, 6, 8, 0, 1, " + std::to_string(p.n) + ", " + std::to_string(p.n) + ", " +
                          std::to_string(p.one));
    p.db.row("looptree", "3, 1, 0");
    p.db.row("operators", "4, 3, 6");
    p.db.row("operators", "5, 3, 7");
    p.db.usage(5, S, "WRITE", {});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(query("prog.db", "SELECT id FROM depends WHERE loop=3").empty());
  EXPECT_EQ(query("prog.db", "SELECT count(*) FROM loop_info_type"), std::vector<std::string>{"10"});
}

}  // namespace
