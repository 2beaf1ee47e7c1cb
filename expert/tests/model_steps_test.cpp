// The expert's first steps on a fixture database: loading, configuration
// files and the model dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "expert/main_sequence.h"
#include "expert/tests/fixture_db.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

using txm::expert::tests::make_db;
using txm::testsupport::run_program;
using txm::testsupport::RunOptions;
using txm::testsupport::RunResult;
using txm::testsupport::ScratchDir;
using txm::testsupport::split_args;
using txm::testsupport::write_file;

namespace {

using txm::testsupport::read_file;

// The ASSERT macros need a function that returns void. A failure leaves this helper, not the test
// that called it.
void make_fixture_db(const std::string& base) {
  std::string sql = read_file(std::string(TXM_SOURCE_ROOT) + "/expert/tests/fixture.sql");
  ASSERT_FALSE(sql.empty());
  ASSERT_TRUE(make_db(base, sql));
}

std::string run_program(const std::string& args, int& status) {
  // This function hides the name brought in by the using line above; the call with three arguments
  // is found through the namespace of RunOptions.
  RunResult r = run_program("TXM_xp", split_args(args), RunOptions{"", true});
  status = r.status;
  return r.out;
}

// Position of the text in out, or npos; the checks below test the order.
size_t at(const std::string& out, const std::string& text) { return out.find(text); }

TEST(ExpertModelSteps, LoadsAndDumpsTheFixture) {
  ScratchDir dir{ScratchDir::enter};
  make_fixture_db("fix");
  int status = -1;
  std::string out = run_program("fix", status);
  size_t p_load = at(out, "PROJ  fix\nGet_tables\nin DB 1 comm blocks\nin DB 5 arrays, vars=11  total dims=5\n");
  size_t p_assoc = at(out, "associates\n1.B  1.X  \n1.A  2.A  \n\n");
  size_t p_done = at(out, "loop 7 mark as regular\nDB read done\n0 addr=1 var 1.N priv not_write_in_loops \n");
  size_t p_vars = at(out, "9 addr=10 var 1.S red priv \n");
  // The scratch folder holds no machine or task file, so the default machine and the database's
  // own task variant are the ones printed.
  size_t p_mach = at(out, "rank=9 count=0\nMACHINE default  tstart=7.000000  tbyte=0.004000   proc_perf=50000\n");
  size_t p_task = at(out, "task 0 'default' 'N's base size'  total=1\ntask var 1.N = 100\n");
  size_t p_tree = at(out, "\nLOOP TREE from root\nloop (no_var, iter=10");
  // Presence is asserted before order, because npos is the largest value and a missing text would
  // pass as coming later. The whole output is shown on failure.
  ASSERT_NE(p_load, std::string::npos) << out;
  ASSERT_NE(p_assoc, std::string::npos) << out;
  ASSERT_NE(p_done, std::string::npos) << out;
  ASSERT_NE(p_vars, std::string::npos) << out;
  ASSERT_NE(p_mach, std::string::npos) << out;
  ASSERT_NE(p_task, std::string::npos) << out;
  ASSERT_NE(p_tree, std::string::npos) << out;
  EXPECT_LT(p_load, p_assoc);
  EXPECT_LT(p_assoc, p_done);
  EXPECT_LT(p_done, p_vars);
  EXPECT_LT(p_vars, p_mach);
  EXPECT_LT(p_mach, p_task);
  EXPECT_LT(p_task, p_tree);
}

TEST(ExpertModelSteps, MachineAndTaskFiles) {
  ScratchDir dir{ScratchDir::enter};
  make_fixture_db("fix");
  write_file("a.cms", "first TStart=1 proc_perf=2\n");
  // With two machine files present, the values expected below are those of this one, big, and not
  // those of a.cms.
  write_file("b.cms", "big comm_type=myrinet TStart=20 TByte=0.01 proc_num=64 proc_perf=1000\n");
  write_file("small.cts", "small N=8\n");
  int status = -1;
  std::string out = run_program("fix", status);
  EXPECT_NE(at(out, "Task 1 1 \n"), std::string::npos) << out;
  EXPECT_NE(at(out, "MACHINE big  tstart=20.000000  tbyte=0.010000   proc_perf=1000\n"), std::string::npos) << out;
  // Two task variants: the first of the files is the one used.
  EXPECT_NE(at(out, "task 1 'small' 'no comment'  total=2\ntask var 1.N = 8\n"), std::string::npos) << out;
}

TEST(ExpertModelSteps, TextDumpModeWritesOnceThenReads) {
  ScratchDir dir{ScratchDir::enter};
  make_fixture_db("fix");
  txm::expert::ExpertSettings settings;
  settings.text_dump_mode = true;
  // This redirects stdout and ends the process, so it may run only inside EXPECT_EXIT, which gives
  // it a child process.
  auto run_in_child = [&settings](const char* out_file) {
    std::freopen(out_file, "w", stdout);
    char arg0[] = "TXM_xp";
    char arg1[] = "fix";
    char* argv[] = {arg0, arg1, nullptr};
    int rc = txm::expert::run_expert(2, argv, settings);
    // _Exit need not flush open streams, so without this the end of the output could be missing
    // from the file.
    std::fflush(stdout);
    std::_Exit(rc);
  };
  // Accepts every exit status and rejects an end by a signal; what the run did is judged by its
  // files.
  auto exited = [](int st) { return WIFEXITED(st); };
  EXPECT_EXIT(run_in_child("run1.txt"), exited, "");
  std::string dump = read_file("xp_data.txt");
  ASSERT_FALSE(dump.empty());
  // A quote inside a value is doubled in the dump. The task line checked below has it single
  // again, so writing and reading undo each other.
  EXPECT_NE(dump.find("\nclasses\n'1' 'default' 'N''s base size' \n\n"), std::string::npos) << dump;
  std::string out = read_file("run1.txt");
  EXPECT_NE(at(out, "Get_tables\nINPUT data from file\nin DB 1 comm blocks\n"), std::string::npos) << out;
  // A table the dump does not have is reported, and loading still goes on to the end.
  EXPECT_NE(at(out, "ERROR No table equid in file\n"), std::string::npos);
  EXPECT_NE(at(out, "DB read done\n"), std::string::npos);
  EXPECT_NE(at(out, "task 0 'default' 'N's base size'  total=1\n"), std::string::npos) << out;

  // An existing dump is read as it stands, also without the database.
  std::remove("fix.db");
  size_t p = dump.find("'9' 'K'");
  ASSERT_NE(p, std::string::npos);
  // The search text is 7 characters long and so is its replacement. The changed name serves as a
  // marker: it can reach the output only if the second run read the file, as the database is gone.
  dump.replace(p, 7, "'9' 'Q'");
  write_file("xp_data.txt", dump);
  EXPECT_EXIT(run_in_child("run2.txt"), exited, "");
  out = read_file("run2.txt");
  EXPECT_NE(at(out, "8 addr=9 var 2.Q "), std::string::npos) << out;
  // The second run must leave the edited dump as it is; writing it anew would lose the change.
  EXPECT_EQ(read_file("xp_data.txt"), dump);
}

}  // namespace
