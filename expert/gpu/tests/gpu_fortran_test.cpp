// The GPU-region expert through the settings entry on a Fortran program
// that the front end and Sorvik have put into a database.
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

txm::expert::ExpertSettings gpu_settings() {
  txm::expert::ExpertSettings settings;
  settings.use_gpu_expert = true;
  return settings;
}

using txm::testsupport::contains;

// Two neighbouring loops make one region; the I/O loop none; the nest of
// two loops one more, closed before the PRINT.
TEST(GpuFortran, RegionsOfTheLoopsWithTheirStartAndEndLines) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("prog", {"gpu_loops.for"}, log)) << log;
  EXPECT_EXIT(run_expert_in_child("run.txt", "prog", gpu_settings()), exited_ok, "");
  std::string out = txm::testsupport::read_file("run.txt");
  EXPECT_TRUE(contains(out, "GPU expert start\n")) << out;
  EXPECT_TRUE(contains(out, "GPU expert END\n")) << out;
  EXPECT_TRUE(contains(out, "make region loop 11-11\nFailed make - is IO\nmake region loop 15-16\n")) << out;
  EXPECT_TRUE(contains(out, "unite region 5 8\n")) << out;
  EXPECT_TRUE(contains(out,
                       "GPU REGIONS\n"
                       "   region loop 5 8 \n     INOUT: C B \n     IN: A S \n     OUT: \n     INDEX: I \n     LOCAL: \n"
                       "   region loop 15 \n     INOUT: \n     IN: C S \n     OUT: D \n     INDEX: J I \n     LOCAL: \n"
                       "DIR region 5 11\nDIR region 15 20\nGET ACTUAL\n"))
      << out;
  // The list goes into every version; the first one's rows, with the
  // lines of the operators they name.
  EXPECT_EQ(query_lines("prog.db",
                        "SELECT p.line, o.line, p.T_dir FROM pdir p JOIN operators o ON o.id = p.oper "
                        "WHERE p.pver = 0 AND (p.T_dir LIKE '!TXM$ region%' OR p.T_dir LIKE '!TXM$ end region%') "
                        "ORDER BY p.rowid"),
            (Lines{"5|5|!TXM$ region inout(C,B), in(A,S)", "11|11|!TXM$ end region", "15|15|!TXM$ region in(C,S), out(D)",
                   "20|20|!TXM$ end region"}));
}

}  // namespace
