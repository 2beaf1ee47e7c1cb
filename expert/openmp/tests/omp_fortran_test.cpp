// The OpenMP expert through the settings entry on a Fortran program that
// the front end and Sorvik have put into a database.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expert/main_sequence.h"
#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

namespace {

using Lines = std::vector<std::string>;
using txm::testsupport::query_lines;

// The main sequence with the OpenMP expert on and its version written in
// place of the schemes, in a child process with its output in out_file.
void run_omp_expert(const char* out_file, const char* base) {
  std::freopen(out_file, "w", stdout);
  txm::expert::ExpertSettings settings;
  settings.use_omp_expert = true;
  settings.write_all_schemes = false;
  char arg0[] = "TXM_xp";
  std::string name = base;
  char* argv[] = {arg0, name.data(), nullptr};
  int rc = txm::expert::run_expert(2, argv, settings);
  std::fflush(stdout);
  std::_Exit(rc);
}

bool exited_ok(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class OmpFortran : public testing::Test {
 protected:
  void SetUp() override {
    if (!schemes_test::chain_present()) GTEST_SKIP() << "no tool chain";
    std::string log;
    ASSERT_TRUE(schemes_test::build_program("prog", {"omp_loops.for"}, log)) << log;
  }
  std::string run() {
    EXPECT_EXIT(run_omp_expert("run.txt", "prog"), exited_ok, "");
    return txm::testsupport::read_file("run.txt");
  }
  txm::testsupport::ScratchDir dir_{txm::testsupport::ScratchDir::enter};
};

// The first loop has a private scalar and two reductions; the I/O loop, the
// loop left by a GOTO and the MAXLOC loop get nothing; of the last nest
// only the inner loop can run in parallel.
TEST_F(OmpFortran, ParallelLoopsAndTheirClausesAreTheVersionsRows) {
  std::string out = run();
  EXPECT_TRUE(contains(out, "OpenMP-expert START\nmy OMP start\n")) << out;
  EXPECT_TRUE(contains(out, "OMP PARALLEL DO PRIVATE(T,I) REDUCTION(+: S) REDUCTION(max: M)\n")) << out;
  EXPECT_TRUE(contains(out, "try to parallel loop line 13 routine=OMPL\n  bad - IO\n")) << out;
  EXPECT_TRUE(contains(out, "try to parallel loop line 16 routine=OMPL\n  bad - EXIT\n")) << out;
  EXPECT_TRUE(contains(out, "try to parallel loop line 22 routine=OMPL\n  bad - REDUCTION AMAX\n")) << out;
  EXPECT_TRUE(contains(out, "try to parallel loop line 28 routine=OMPL\n  bad  DEPEND notPRIV var=C\n")) << out;
  EXPECT_TRUE(contains(out, "OpenMP-expert END\n")) << out;
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM pvers"), (Lines{"0|omp_xp_0| "}));
  EXPECT_EQ(query_lines("prog.db",
                        "SELECT p.file, p.line, o.line, p.pver, p.T_dir FROM pdir p JOIN operators o ON o.id = p.oper "
                        "ORDER BY p.rowid"),
            (Lines{"1|7|7|0|!$OMP PARALLEL DO PRIVATE(T,I) REDUCTION(+: S) REDUCTION(max: M)",
                   "1|29|29|0|!$OMP PARALLEL DO PRIVATE(I)"}));
}

// Versions of an earlier run keep their ids; the OpenMP version takes the
// next one.
TEST_F(OmpFortran, VersionIdFollowsTheRowsAlreadyThere) {
  txm::testsupport::build_db("prog.db", "INSERT INTO pvers VALUES (0, 'old', ' '); INSERT INTO pvers VALUES (4, 'x', ' ');"
                                        "INSERT INTO pdir VALUES (1, 3, 3, 0, '!TXM$ OLD');");
  run();
  EXPECT_EQ(query_lines("prog.db", "SELECT * FROM pvers ORDER BY id"), (Lines{"0|old| ", "4|x| ", "5|omp_xp_0| "}));
  EXPECT_EQ(query_lines("prog.db", "SELECT pver, count(*) FROM pdir GROUP BY pver"), (Lines{"0|1", "5|2"}));
}

}  // namespace
