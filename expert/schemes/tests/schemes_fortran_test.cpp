// Data-distribution schemes of Fortran programs, as the expert prints them
// and stores their grouping rows, after the front end and Sorvik have
// filled the databases.
#include <gtest/gtest.h>

#include <algorithm>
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

// The directive printout: from the first "DIR<" line to the end line.
std::string directives(const std::string& out) {
  size_t b = out.find("\nDIR<");
  // Up to the loop graph that loop distribution starts with.
  size_t e = std::min({out.find("Push TXM-expert"), out.find("End main"),
                       out.find("node array", b == std::string::npos ? 0 : b)});
  if (b == std::string::npos || e == std::string::npos || e < b) return "";
  return out.substr(b + 1, e - b - 1);
}

// The expert's result tables lie outside the schema; a user may add them.
const char* kResultTables =
    "CREATE TABLE expert_out(id, any_scheme); CREATE TABLE expert_out_info(run, pver, gr_set);";

class SchemesFortran : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!chain_present()) GTEST_SKIP() << "no tool chain";
  }
  txm::testsupport::RunResult run(const std::string& fixture, const char* extra_sql = kResultTables) {
    std::string log;
    EXPECT_TRUE(build_program("prog", {fixture}, log)) << log;
    if (extra_sql) txm::testsupport::build_db("prog.db", extra_sql);
    return run_txm_xp("prog");
  }
  txm::testsupport::ScratchDir dir_{txm::testsupport::ScratchDir::enter};
};

// A(I) = B(I): one reach, A distributed, B aligned with it; the second
// scheme distributes nothing and its version has no directive.
TEST_F(SchemesFortran, CopyLoopGivesTwoSchemesAndTheirGroupingRows) {
  txm::testsupport::RunResult r = run("copy_loop.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "xp-distributed arrays 1.A \nxp-cover reachs of the graph 0 \n\nMain[0]=A\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 2\n")) << r.out;
  EXPECT_EQ(directives(r.out),
            "DIR<0> DISTRIBUTE (BLOCK) :: A\n"
            "DIR<0> ALIGN B(I) WITH A(I)\n"
            "1 0 1 1 1 1 time=0.00000000\n"
            "2 1 0 1 1 1 0 1 1 time=0.00000000\n"
            "\n"
            "\n");
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM var_gr_set"), (Lines{"0|0", "1|0"}));
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM var_gr"), (Lines{"0|0|-1", "1|1|-2"}));
  // The main first, then the members left (the main left them).
  EXPECT_EQ(query_lines("prog.db", "SELECT var_gr, T_ident, dim FROM var_g JOIN vars ON vars.id = var_g.var"),
            (Lines{"0|A|0", "0|B|0", "1|A|0", "1|B|0"}));
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM expert_out"), (Lines{"0|1"}));
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM expert_out_info"), (Lines{"0|0|0", "0|1|1"}));
}

// The formal array X of SUB follows A, which the main program passes.
TEST_F(SchemesFortran, FormalArgumentIsInherited) {
  txm::testsupport::RunResult r = run("inherit.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "try routine var 2.X\n")) << r.out;
  EXPECT_TRUE(contains(directives(r.out),
                       "DIR<0> DISTRIBUTE (BLOCK) :: A\nDIR<0> INHERIT X\nDIR<0> ALIGN B(I) WITH A(I)\n"))
      << r.out;
  EXPECT_TRUE(contains(directives(r.out), "\n8 ")) << r.out;
}

// A(I,J) = B(J,I): B's first dimension runs with A's second; the WITH
// slots follow A's dimensions, the triples A's last dimension first.
TEST_F(SchemesFortran, TransposedCopyAlignsInTheMainArraysOrder) {
  txm::testsupport::RunResult r = run("transpose.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 4\n")) << r.out;
  const std::string d = directives(r.out);
  EXPECT_TRUE(contains(d, "DIR<0> DISTRIBUTE (BLOCK,BLOCK) :: A\nDIR<0> ALIGN B(J,I) WITH A(I,J)\n")) << d;
  EXPECT_TRUE(contains(d, "\n2 1 0 2 2 1 0 1 1 0 1 1 1 1 time=0.00000000\n")) << d;
  EXPECT_TRUE(contains(d, "DIR<1> DISTRIBUTE (*,BLOCK) :: A\nDIR<1> ALIGN B(J,I) WITH A(I,J)\n")) << d;
  EXPECT_TRUE(contains(d, "DIR<2> DISTRIBUTE (BLOCK,*) :: A\nDIR<2> ALIGN B(J,I) WITH A(I,J)\n")) << d;
  EXPECT_FALSE(contains(d, "DIR<3>")) << d;
}

// A-B over three loops, B-C over two, C-A over one: the cycle loses C-A,
// and C reaches the main A through B.
TEST_F(SchemesFortran, TriangleLosesItsLightestArc) {
  txm::testsupport::RunResult r = run("triangle.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "node[0].arc node 1.A'0 (I) - node 1.C'0(I) w=0.0000074000\n")) << r.out;
  const std::string deletion = txm::expert::schemes::tests::block(r.out, "Delete Deadlocks", "Reach total recalc");
  size_t first = deletion.find("erase\nerase\n");
  ASSERT_NE(first, std::string::npos) << deletion;
  EXPECT_EQ(deletion.find("erase", first + 12), std::string::npos) << deletion;
  EXPECT_TRUE(contains(r.out,
                       " reach=0  main=1.A\n"
                       "   node 1.B'0 (I) - node 1.A'0(I) w=0.0000222000\n"
                       "   node 1.C'0 (I) - node 1.A'0(I) w=0.0000148000\n"))
      << r.out;
  EXPECT_TRUE(contains(directives(r.out),
                       "DIR<0> DISTRIBUTE (BLOCK) :: A\nDIR<0> ALIGN B(I) WITH A(I)\nDIR<0> ALIGN C(I) WITH A(I)\n"));
}

// A unit nothing calls: its formal array follows no actual array.
TEST_F(SchemesFortran, FormalArrayOfAnUncalledUnitIsSkipped) {
  txm::testsupport::RunResult r = run("unused_unit.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "try routine var 2.X\nroutine var 2.X is in no association - not distributed\n"))
      << r.out;
  EXPECT_FALSE(contains(directives(r.out), " X")) << r.out;
  EXPECT_TRUE(contains(r.out, "End main")) << r.out;
}

// Seven lone arrays give seven candidates, 128 schemes; eight stop the run.
TEST_F(SchemesFortran, SchemeLimit) {
  txm::testsupport::RunResult r = run(std::string(TXM_TEST_SRC_DIR) + "/fixtures/limits/lone_7.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 128\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "\nDIR<126> DISTRIBUTE (BLOCK) :: A1\n1 ")) << r.out;
  EXPECT_EQ(query_lines("prog.db", "SELECT count(*) FROM expert_out_info"), (Lines{"128"}));

  txm::testsupport::ScratchDir other{txm::testsupport::ScratchDir::enter};
  r = run(std::string(TXM_TEST_SRC_DIR) + "/fixtures/limits/lone_8.for");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 256\nToo many schemes - need to reduce\n8 candidate dimensions of the "
                              "distributed arrays; a grouping stored in var_gr_set, var_gr and var_g and chosen by an "
                              "expert_in row distributes only the arrays of its groups\n"))
      << r.out;
  EXPECT_FALSE(contains(r.out, "End main")) << r.out;
  EXPECT_EQ(query_lines("prog.db", "SELECT count(*) FROM expert_out"), (Lines{"0"}));
}

// Four 3-D fields that meet only in a checksum: four distributed arrays,
// twelve candidates, the run stops at the count. A grouping of one field's
// dimensions, chosen through expert_in, distributes that field only: eight
// schemes, and the run ends with its versions.
TEST_F(SchemesFortran, UserGroupingGetsPastTheCountLimit) {
  txm::testsupport::RunResult r = run(std::string(TXM_TEST_SRC_DIR) + "/fixtures/limits/four_fields.for");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "Too many schemes (more than 1024)\n12 candidate dimensions of the distributed arrays; "
                              "a grouping stored in var_gr_set, var_gr and var_g and chosen by an expert_in row "
                              "distributes only the arrays of its groups\n"))
      << r.out;
  txm::testsupport::build_db("prog.db",
                             "INSERT INTO var_gr_set VALUES (1, 1);"
                             "INSERT INTO var_gr VALUES (1, 1, 0); INSERT INTO var_gr VALUES (2, 1, 0);"
                             "INSERT INTO var_gr VALUES (3, 1, 0);"
                             "INSERT INTO var_g SELECT 1, id, 0 FROM vars WHERE T_ident = 'U1';"
                             "INSERT INTO var_g SELECT 2, id, 1 FROM vars WHERE T_ident = 'U1';"
                             "INSERT INTO var_g SELECT 3, id, 2 FROM vars WHERE T_ident = 'U1';"
                             "CREATE TABLE expert_in(id, gr_set);"
                             "INSERT INTO expert_in VALUES (0, 0); INSERT INTO expert_in VALUES (1, 1);");
  r = run_txm_xp("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Task for DADed to use user group\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "xp-distributed arrays 1.U1 \n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 8\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "\nEnd main")) << r.out;
}

// A second run asked through expert_in to use the first run's grouping 0
// (A distributed): one scheme, ways over one index expression. The row's
// third cell is a flag without its grouping id: reported, not read past.
TEST_F(SchemesFortran, UserGroupingThroughExpertIn) {
  txm::testsupport::RunResult r = run("copy_loop.for");
  ASSERT_EQ(r.status, 0) << r.out;
  txm::testsupport::build_db("prog.db",
                             "CREATE TABLE expert_in(id, flag, extra);"
                             "INSERT INTO expert_in VALUES (0, 0, 0); INSERT INTO expert_in VALUES (1, 0, 9);");
  r = run_txm_xp("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out,
                       "FIND DATA DISTR\nTask for DADed to use user group\n"
                       "expert_in row 1: a user grouping asked for without its id - ignored\n"))
      << r.out;
  EXPECT_FALSE(contains(r.out, "Delete Deadlocks")) << r.out;
  EXPECT_TRUE(contains(r.out, "\nCorrect by user group distr \ndata_distr_schemes[0]\n  Array A - 1 \n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 1\n")) << r.out;
  EXPECT_TRUE(contains(directives(r.out), "DIR<0> DISTRIBUTE (BLOCK) :: A\nDIR<0> ALIGN B(I) WITH A(I)\n"));
  // No new grouping rows; the version names the user's grouping.
  EXPECT_EQ(query_lines("prog.db", "SELECT count(*) FROM var_gr_set"), (Lines{"2"}));
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM expert_out"), (Lines{"0|1", "1|1"}));
  // The first run wrote versions 0 and 1: the second run's version follows them.
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM expert_out_info WHERE run = 1"), (Lines{"1|2|0"}));
}

// Two reaches of a user grouping need two index variables; the program
// indexes everything by I: the run stops before any version.
TEST_F(SchemesFortran, UserGroupingWithoutEnoughIndexVariablesStops) {
  txm::testsupport::RunResult r = run("two_pairs.for");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 4\n")) << r.out;
  txm::testsupport::build_db("prog.db",
                             "CREATE TABLE expert_in(id, gr_set);"
                             "INSERT INTO expert_in VALUES (0, 0); INSERT INTO expert_in VALUES (1, 0);");
  r = run_txm_xp("prog");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "Main[0]=A\nMain[1]=C\nReach way cannot find expr for its use\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "Total Schemes")) << r.out;
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM expert_out"), (Lines{"0|1"}));
}

// The example's two reaches: four schemes of A, B aligned with A.
TEST_F(SchemesFortran, JacobiSchemes) {
  std::string log;
  ASSERT_TRUE(build_program("prog", {std::string(TXM_SOURCE_ROOT) + "/examples/jacobi/jacobi.for"}, log)) << log;
  txm::testsupport::RunResult r = run_txm_xp("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes = 4\n")) << r.out;
  const std::string d = directives(r.out);
  EXPECT_TRUE(contains(d, "DIR<0> DISTRIBUTE (BLOCK,BLOCK) :: A\nDIR<0> ALIGN B(I,J) WITH A(I,J)\n"
                          "1 2 2 1 1 1 1 1 1 time=0.00000000\n2 3 2 2 1 1 0 2 1 0 1 1 1 1 time=0.00000000\n"))
      << d;
  EXPECT_TRUE(contains(d, "DIR<2> DISTRIBUTE (BLOCK,*) :: A\nDIR<2> ALIGN B(I,J) WITH A(I,J)\n")) << d;
}

}  // namespace
