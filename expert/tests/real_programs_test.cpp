// Whole runs of the expert on small programs of realistic shape: each ends
// with its versions or with the plain reason why it has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/texts.h"

namespace {

using txm::expert::schemes::tests::build_program;
using txm::expert::schemes::tests::chain_present;
using txm::expert::schemes::tests::run_txm_xp;
using txm::testsupport::query_lines;
using Lines = std::vector<std::string>;

using txm::testsupport::contains;

class RealPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!chain_present()) GTEST_SKIP() << "no tool chain";
  }
  txm::testsupport::RunResult run(const std::vector<std::string>& sources) {
    std::string log;
    EXPECT_TRUE(build_program("prog", sources, log)) << log;
    return run_txm_xp("prog");
  }
  int versions() { return std::stoi(query_lines("prog.db", "SELECT count(*) FROM pvers").at(0)); }
  txm::testsupport::ScratchDir dir_{txm::testsupport::ScratchDir::enter};
};

// W and its halves A and B share storage at places the expert does not know:
// none of them is distributed, so no ALIGN misplaces B; C has its versions,
// and every version is predicted.
TEST_F(RealPrograms, EquivalencedHalvesStayReplicated) {
  auto r = run({"equiv_halves.for"});
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* a : {"W", "A", "B"})
    EXPECT_TRUE(contains(r.out, std::string("Array 1.") + a +
                                    " shares storage with an array laid out otherwise (EQUIVALENCE or COMMON) - "
                                    "not distributed, so we make it replicated\n"))
        << a;
  EXPECT_GT(versions(), 0) << r.out;
  EXPECT_EQ(query_lines("prog.db",
                        "SELECT count(*) FROM pdir WHERE T_dir LIKE '%ALIGN%' OR T_dir LIKE '% W%' OR "
                        "T_dir LIKE '% A(%' OR T_dir LIKE '% B(%' OR T_dir LIKE '%:: A' OR T_dir LIKE '%:: B'"),
            (Lines{"0"}));
  EXPECT_FALSE(contains(r.out, "the prediction stopped")) << r.out;
  EXPECT_FALSE(contains(r.out, "time=-- sec")) << r.out;
  EXPECT_EQ(query_lines("prog.db", "SELECT count(DISTINCT pver) FROM parperf"),
            query_lines("prog.db", "SELECT count(*) FROM pvers"));
}

// One printed element is one item: C stays in the array graph and the
// program gets its versions.
TEST_F(RealPrograms, OnePrintedElementRestrictsNothing) {
  auto r = run({"print_corner.for"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "don't add array 1.C because of io_restrict")) << r.out;
  EXPECT_GT(versions(), 0) << r.out;
  EXPECT_TRUE(contains(r.out, "DISTRIBUTE")) << r.out;
}

// Two items in one statement restrict the array.
TEST_F(RealPrograms, TwoPrintedElementsRestrictTheArray) {
  auto r = run({"print_two.for"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "don't add array 1.C because of io_restrict")) << r.out;
}

// An item inside an implied DO restricts its array. Nothing else can be
// distributed: no version, no loop named parallel, and the closing lines
// say why.
TEST_F(RealPrograms, ImpliedDoReadRestrictsAndTheRunSaysWhyNoVersion) {
  auto r = run({"read_implied.for"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "don't add array 1.A because of io_restrict")) << r.out;
  EXPECT_EQ(versions(), 0);
  EXPECT_TRUE(contains(r.out, "Paralellized loops=0    Total 1 loops\nParalellized ( ) \n")) << r.out;
  EXPECT_TRUE(contains(r.out, "End main - best_time=0.000000   best_sch=-1  best_proc_set=\n"
                              "No version was written: no array of the main unit is distributed\n"
                              "  array 1.A: input/output restricts it (io_restrict, line 6)\n"))
      << r.out;
}

// A formal argument's leader whose dimension lies in a reach without a main
// among the scheme's arrays: that dimension is replicated, the enumeration
// goes on, and the program gets its versions.
TEST_F(RealPrograms, ReachWithoutMainIsReplicated) {
  auto r = run({"lu_reach.for"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "No associate[a][0]=1.D in data_distr_schemes\n"
                              "  reach[3] has no main among the scheme's arrays - should be replicated q: new[0]=0\n"))
      << r.out;
  EXPECT_GT(versions(), 0) << r.out;
  EXPECT_TRUE(contains(r.out, "INHERIT DD")) << r.out;
}

// Every stop of the expert that ends the run with a non-zero status says why.
TEST_F(RealPrograms, EveryFailingStopSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* sql;  // a database made from this text first, unless null
    const char* message;
  } cases[] = {
      {"no database", {"absent"}, nullptr, "Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n"},
      {"no directory", {"no_such_dir/prog"}, nullptr, "Cannot change to directory no_such_dir: "},
      {"no main unit", {"empty"}, "CREATE TABLE t(x);", "No main with id==1\n"},
  };
  for (const Case& c : cases) {
    if (c.sql) txm::testsupport::build_db(c.args[0] + ".db", c.sql);
    auto r = txm::testsupport::run_program("TXM_xp", c.args, txm::expert::schemes::tests::merged_output());
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, c.message)) << c.name << "\n" << r.out;
  }
}

}  // namespace
