// The OpenMP expert through the settings entry on a Fortran program that
// the front end and Sorvik have put into a database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/schemes/tests/fortran_chain.h"
#include "expert/tests/settings_run.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/texts.h"

namespace {

using Lines = std::vector<std::string>;
using txm::testsupport::query_lines;
using txm::expert::tests::exited_ok;
using txm::expert::tests::run_expert_in_child;

// The main sequence with the OpenMP expert on and its version written in
// place of the schemes.
txm::expert::ExpertSettings omp_settings() {
  txm::expert::ExpertSettings settings;
  settings.use_omp_expert = true;
  settings.write_all_schemes = false;
  return settings;
}

using txm::testsupport::contains;

class OmpFortran : public testing::Test {
 protected:
  void SetUp() override {
    if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "no tool chain";
    std::string log;
    ASSERT_TRUE(txm::expert::schemes::tests::build_program("prog", {"omp_loops.for"}, log)) << log;
  }
  std::string run() {
    EXPECT_EXIT(run_expert_in_child("run.txt", "prog", omp_settings()), exited_ok, "");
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
