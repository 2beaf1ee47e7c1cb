// The bundled example through the chain: every version predicted, its times
// and grids stored, the best grid named.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace {

namespace ts = txm::testsupport;

// SetUp leaves the output of the first three programs in the scratch directory; each works on what
// the one before produced, so their order is fixed. TXM_xp is left to the tests, since one runs it
// twice and another must first put a machine file in place.
class JacobiPrediction : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("jacobi.for", ts::read_file(std::string(TXM_SOURCE_ROOT) + "/examples/jacobi/jacobi.for"));
    run_ok("parse", {"-lgstd", "-a", "jacobi.proj", "jacobi.for"});
    run_ok("Merrow", {"jacobi.proj"});
    run_ok("Sorvik", {"jacobi"});
  }
  // A failed program is reported with both its streams but does not end the test, since EXPECT_EQ
  // only records the failure. The caller gets standard output alone.
  std::string run_ok(const std::string& program, const std::vector<std::string>& args) {
    ts::RunResult r = ts::run_program(program, args);
    EXPECT_EQ(r.status, 0) << program << "\n" << r.out << r.err;
    return r.out;
  }
  std::vector<std::string> rows(const std::string& sql) { return ts::query_lines("jacobi.db", sql); }
  // Any result but exactly one row comes back as an empty string, so a query that finds no row or
  // several fails against a non-empty expected value.
  std::string one(const std::string& sql) {
    std::vector<std::string> r = rows(sql);
    return r.size() == 1 ? r[0] : "";
  }

  ts::ScratchDir dir{ts::ScratchDir::enter};
};

TEST_F(JacobiPrediction, EveryVersionWithItsTimesAndTheBestGrid) {
  const std::string out = run_ok("TXM_xp", {"jacobi"});
  // The first version distributes both dimensions: its best grid is one of the two retained.
  const size_t best = out.find("Best set of processors (for cluster with 8 processors) = ");
  ASSERT_NE(best, std::string::npos) << out;
  // The searched text is 57 characters long, so this skips to the sizes; five characters take in
  // two one-digit sizes, a blank after each and the newline.
  const std::string grid = out.substr(best + 57, 5);
  EXPECT_TRUE(grid == "2 4 \n" || grid == "4 2 \n") << grid;
  const size_t end = out.find("End main - best_time=");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(out.find("best_sch=-1", end), std::string::npos);
  EXPECT_EQ(out.find("best_proc_set=\n", end), std::string::npos);
  // Every parallel loop of the first version has its row.
  EXPECT_EQ(one("SELECT count(DISTINCT loop) > 2 FROM parperf WHERE pver = (SELECT min(id) FROM pvers)"), "1");
  // Every version has a row for the whole program on some grid.
  EXPECT_EQ(one("SELECT count(*) FROM pvers WHERE id NOT IN (SELECT pver FROM parperf)"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM parperf WHERE grid NOT IN (SELECT id FROM grids)"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM parperf WHERE F_partime < 0"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM grids"), "3");  // 2x4, 4x2 and 8
  // One row per dimension: 2 for 2x4, 2 for 4x2 and 1 for 8.
  EXPECT_EQ(one("SELECT count(*) FROM griddims"), "5");
}

TEST_F(JacobiPrediction, ASecondRunNamesOnlyItsOwnGridsAndMachine) {
  run_ok("TXM_xp", {"jacobi"});
  run_ok("TXM_xp", {"jacobi"});
  EXPECT_EQ(one("SELECT count(*) FROM grids"), "6");
  const std::string first = one("SELECT min(id) FROM pvers");
  // Ids start at 0, so the first version keeps to grids 0 and 1 of the first run; a larger maximum
  // would mean the second run had changed or added to its rows.
  EXPECT_EQ(one("SELECT max(grid) FROM parperf WHERE pver = " + first), "1");
  // The second run's versions follow the first run's; their rows name the
  // second run's grids (3 to 5) and machine (1).
  const std::string second = "(SELECT id FROM pvers ORDER BY id DESC LIMIT (SELECT count(*) / 2 FROM pvers))";
  // A minimum of 3 shows that no row of the second run points back to grids 0 to 2, and a least
  // machine of 1 that none names the first run's machine 0.
  EXPECT_EQ(one("SELECT min(grid) || ',' || max(grid) || ',' || min(mach) FROM parperf WHERE pver IN " + second),
            "3,5,1");
}

TEST_F(JacobiPrediction, MachineOfFourProcessorsFromItsFileOnEightProcessorGrids) {
  dir.write("small.cms", "small comm_type=myrinet TStart=50 TByte=0.01 proc_num=4 proc_perf=1000\n");
  const std::string out = run_ok("TXM_xp", {"jacobi"});
  EXPECT_NE(out.find("MACHINE small  tstart=50.000000  tbyte=0.010000   proc_perf=1000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Scheme=0 Proc_num=8 Proc_set=2x4\n"), std::string::npos);
  EXPECT_EQ(one("SELECT count(*) FROM pvers WHERE id NOT IN (SELECT pver FROM parperf)"), "0");
  // A single row from DISTINCT means that all the joined rows name the same machine.
  EXPECT_EQ(one("SELECT DISTINCT m.T_name FROM parperf p, machs m WHERE p.mach = m.id"), "small");
}

// Extents whose products exceed int: predicted without an overflow.
TEST(LargeArrayPrediction, AHundredThousandSquaredArrayIsPredicted) {
  ts::ScratchDir dir{ts::ScratchDir::enter};
  // N squared is 10,000,000,000, beyond the 2,147,483,647 that a 32-bit int holds.
  dir.write("huge.for",
            "      PROGRAM HUGE\n"
            "      INTEGER N\n"
            "      PARAMETER (N = 100000)\n"
            "      REAL A(N,N), B(N,N)\n"
            "      INTEGER I, J\n"
            "      DO 10 J = 2, N - 1\n"
            "         DO 10 I = 2, N - 1\n"
            "            B(I,J) = A(I-1,J) + A(I+1,J)\n"
            "   10 CONTINUE\n"
            "      END\n");
  const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
      {"parse", {"-lgstd", "-a", "huge.proj", "huge.for"}},
      {"Merrow", {"huge.proj"}},
      {"Sorvik", {"huge"}},
      {"TXM_xp", {"huge"}}};
  std::string out;
  for (const auto& [program, args] : steps) {
    ts::RunResult r = ts::run_program(program, args);
    ASSERT_EQ(r.status, 0) << program << "\n" << r.err;
    // Overwritten at each step, so the checks below see TXM_xp's output only.
    out = r.out;
  }
  EXPECT_NE(out.find("End main - best_time="), std::string::npos);
  EXPECT_EQ(out.find("best_sch=-1"), std::string::npos);
}

}  // namespace
