// The whole chain on the bundled example: the front end, the dependence
// analyser, the expert and the generator, and the generated sources still
// compile (the directives are comments).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace {

namespace ts = txm::testsupport;

// Each test gets a full run of its own in a scratch directory. The four programs must run in this
// order, as each works on what the earlier ones left there; the expert's output is kept to explain
// a failure.
class JacobiChain : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("jacobi.for", ts::read_file(std::string(TXM_SOURCE_ROOT) + "/examples/jacobi/jacobi.for"));
    run_ok("parse", {"-lgstd", "-a", "jacobi.proj", "jacobi.for"});
    run_ok("Merrow", {"jacobi.proj"});
    run_ok("Sorvik", {"jacobi"});
    expert = run_ok("TXM_xp", {"jacobi"});
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failing
  // program is reported with its output, and the later steps still run.
  std::string run_ok(const std::string& program, const std::vector<std::string>& args) {
    ts::RunResult r = ts::run_program(program, args);
    EXPECT_EQ(r.status, 0) << program << "\n" << r.out << r.err;
    return r.out;
  }
  std::vector<std::string> rows(const std::string& sql) { return ts::query_lines("jacobi.db", sql); }

  ts::ScratchDir dir{ts::ScratchDir::enter};
  std::string expert;
};

TEST_F(JacobiChain, VersionsAndTheirDirectiveRows) {
  const std::vector<std::string> versions = rows("SELECT id, T_ident FROM pvers ORDER BY id");
  // Stops here when there are no versions, since front() on an empty list is undefined.
  ASSERT_FALSE(versions.empty()) << expert;
  EXPECT_EQ(versions.front(), "0|txm_xp_0");
  EXPECT_NE(expert.find("Put all schemes into bd\n"), std::string::npos);
  // Every directive row names a version, the main unit's file and starts with the sentinel.
  EXPECT_EQ(rows("SELECT count(*) FROM pdir WHERE pver NOT IN (SELECT id FROM pvers)"), std::vector<std::string>{"0"});
  // SQL counts characters from 1, and the sixth is the blank after the sentinel.
  EXPECT_EQ(rows("SELECT count(*) FROM pdir WHERE substr(T_dir, 1, 6) <> '!TXM$ '"), std::vector<std::string>{"0"});
  // One row can hold several source lines: REDUCTION and SHADOW_RENEW follow a line end within the
  // same text.
  EXPECT_EQ(rows("SELECT T_dir FROM pdir WHERE pver = 0 ORDER BY rowid"),
            (std::vector<std::string>{"!TXM$ DISTRIBUTE (BLOCK,BLOCK) :: A", "!TXM$ ALIGN B(I,J) WITH A(I,J)",
                                      "!TXM$ PARALLEL (J,I) ON A(I,J)",
                                      "!TXM$ PARALLEL (J,I) ON A(I,J),\n*TXM$* REDUCTION (MAX(EPS))",
                                      "!TXM$ PARALLEL (J,I) ON B(I,J),\n*TXM$* SHADOW_RENEW (A(1:1,1:1))"}));
  EXPECT_EQ(rows("SELECT id, T_name, T_comm_type FROM machs"), std::vector<std::string>{"0|default|ethernet"});
}

// A second run on the same database: its versions, grids and machines get
// ids of their own, and every version stays reachable by its name.
TEST_F(JacobiChain, ASecondRunCollidesWithNothing) {
  // Read before the second run, which adds to the same tables. Ids count up from 0, so the sizes
  // of these lists also serve below as the first ids of the second run.
  const std::vector<std::string> first_versions = rows("SELECT id FROM pvers");
  const std::vector<std::string> first_grids = rows("SELECT id FROM grids");
  run_ok("TXM_xp", {"jacobi"});
  // SQL yields 1 when both counts agree. count(DISTINCT) leaves out nulls, so a null in the column
  // fails the check as well.
  const auto distinct = [&](const std::string& table, const std::string& column) {
    return rows("SELECT count(*) = count(DISTINCT " + column + ") FROM " + table) == std::vector<std::string>{"1"};
  };
  EXPECT_EQ(rows("SELECT count(*) FROM pvers"), std::vector<std::string>{std::to_string(2 * first_versions.size())});
  EXPECT_TRUE(distinct("pvers", "id"));
  EXPECT_TRUE(distinct("pvers", "T_ident"));
  EXPECT_TRUE(distinct("grids", "id"));
  EXPECT_TRUE(distinct("machs", "id"));
  EXPECT_EQ(rows("SELECT count(*) FROM machs"), std::vector<std::string>{"2"});
  // Grids of equal shape are stored again for the second run, so the number doubles.
  EXPECT_EQ(rows("SELECT count(*) FROM grids"), std::vector<std::string>{std::to_string(2 * first_grids.size())});
  // The second run's times name its own versions, grids and machine.
  EXPECT_EQ(rows("SELECT count(*) FROM parperf WHERE pver >= " + std::to_string(first_versions.size()) +
                 " AND (grid < " + std::to_string(first_grids.size()) + " OR mach <> 1)"),
            std::vector<std::string>{"0"});
  // Ids in parperf must all resolve, whichever run wrote them.
  EXPECT_EQ(rows("SELECT count(*) FROM parperf WHERE pver NOT IN (SELECT id FROM pvers) OR grid NOT IN (SELECT id "
                 "FROM grids) OR mach NOT IN (SELECT id FROM machs)"),
            std::vector<std::string>{"0"});
}

TEST_F(JacobiChain, GeneratedSourcesCompile) {
  const std::string gfortran = ts::find_on_path("gfortran");
  if (gfortran.empty()) GTEST_SKIP() << "gfortran is not installed: the generated sources are not compiled";
  int written = 0;
  for (const std::string& line : rows("SELECT id || ' ' || T_ident FROM pvers ORDER BY id")) {
    // Split at the first blank only, so a name containing blanks stays whole: "0 txm_xp_0" gives
    // id 0 and name txm_xp_0.
    const std::string id = line.substr(0, line.find(' ')), name = line.substr(line.find(' ') + 1);
    // A version without directive rows has no DISTRIBUTE line for the check below to find.
    if (rows("SELECT count(*) FROM pdir WHERE pver = " + id) == std::vector<std::string>{"0"}) continue;
    run_ok("Tolvane", {"jacobi.db", name});
    const std::string ftx = "jacobi_" + id + ".ftx";
    ASSERT_TRUE(dir.exists(ftx)) << name;
    // The line end in front makes sure that the sentinel starts in column 1.
    EXPECT_NE(dir.read(ftx).find("\n!TXM$ DISTRIBUTE"), std::string::npos) << dir.read(ftx);
    // The language is named because gfortran does not know the suffix .ftx; with -fsyntax-only no
    // object file is produced.
    ts::RunResult c = ts::run_program(gfortran, {"-fsyntax-only", "-x", "f77", ftx});
    EXPECT_EQ(c.status, 0) << ftx << "\n" << c.out << c.err;
    ++written;
  }
  // Fails if the loop skipped every version and so compiled nothing.
  EXPECT_GT(written, 0);
}

}  // namespace
