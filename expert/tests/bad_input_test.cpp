// Broken databases and command lines given to TXM_xp: each ends with its
// message and code, and a run that stops or is cut off leaves the database
// as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "expert/tests/fixture_db.h"
#include "testsupport/db_query.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/texts.h"

namespace {

using txm::testsupport::RunResult;
using txm::testsupport::ScratchDir;

RunResult run(const std::string& args) {
  return txm::testsupport::run_program("TXM_xp", txm::testsupport::split_args(args),
                                       txm::testsupport::RunOptions{"", true});
}

using txm::testsupport::contains;

// The fixture program as prog.db, changed by the SQL.
void make_prog(const std::string& sql) {
  ASSERT_TRUE(txm::expert::tests::make_db("prog", txm::expert::tests::fixture_sql()));
  if (!sql.empty()) txm::testsupport::build_db("prog.db", sql);
}

}  // namespace

TEST(ExpertBadInput, WholeFixtureRunWritesRows) {
  ScratchDir dir{ScratchDir::enter};
  make_prog("");
  std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
  RunResult r = run("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "End main"));
  EXPECT_NE(txm::testsupport::count_all_rows("prog.db"), before);
}

TEST(ExpertBadInput, DatabasesChangedBySql) {
  struct Case {
    const char* what;
    const char* sql;
    const char* message;
    int status;
  } cases[] = {
      {"root under its leaf", "UPDATE looptree SET parent = 3 WHERE self = 1;", "loop tree cycle at loop 1\n", 1},
      {"loop its own parent", "UPDATE looptree SET parent = 4 WHERE self = 4;", "loop tree cycle at loop 4\n", 1},
      {"two loops each other's parent", "UPDATE looptree SET parent = 3 WHERE self = 2;",
       "loop tree cycle at loop 2\n", 1},
      {"huge dimension count", "UPDATE vars SET dims = 2000000000 WHERE id = 2;",
       "variable A (id=2): 2000000000 dimensions out of range, skipped\n", 0},
      {"more dimensions than dims rows", "UPDATE vars SET dims = 2 WHERE id = 3;",
       "variable B (id=3): 2 dimensions but 1 dims rows, skipped\n", 0},
  };
  for (const auto& c : cases) {
    ScratchDir dir{ScratchDir::enter};
    make_prog(c.sql);
    std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
    RunResult r = run("prog");
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, c.message)) << c.what << "\n" << r.out;
    if (c.status != 0) { EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before) << c.what; }
  }
}

TEST(ExpertBadInput, FilesThatAreNoDatabaseAndCommandLines) {
  ScratchDir dir{ScratchDir::enter};
  make_prog("");
  dir.write("text.db", "PROGRAM MAIN\n      END\n");
  dir.write("plain", "x");
  const std::string head = "DADed works only with DB version 4.4, 29.03.2011\n";
  struct Case {
    const char* args;
    std::string out;
  } cases[] = {
      {"text", head + "Cannot open text.db as a program database: file is not a database\n"},
      {"missing/prog", head + "Cannot change to directory missing: No such file or directory\n"},
      {"plain/prog", head + "Cannot change to directory plain: Not a directory\n"},
      // The usage ends with 1, --help too: the job is not done.
      {"--help", head + "Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n"},
  };
  std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
  for (const auto& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before);
}

TEST(ExpertBadInput, WriteRefusedByAnotherConnectionsLock) {
  ScratchDir dir{ScratchDir::enter};
  make_prog("");
  std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
  {
    txm::testsupport::WriteLock lock("prog.db");
    RunResult r = run("prog");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Cannot write into table expressions: database is locked\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "End main"));
  }
  EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before);
}

// Many more loops, so that the run is still going when the signal comes.
TEST(ExpertBadInput, RunKilledPartWayLeavesTheRowCounts) {
  const char* more_loops =
      "WITH RECURSIVE k(n) AS (SELECT 100 UNION ALL SELECT n + 1 FROM k WHERE n < 3099) "
      "INSERT INTO loops SELECT n, 40, 40, 1, NULL, NULL, NULL, NULL FROM k;"
      "INSERT INTO looptree SELECT id, 1, 0 FROM loops WHERE id >= 100;";
  for (int sig : {SIGTERM, SIGKILL}) {
    ScratchDir dir{ScratchDir::enter};
    make_prog(more_loops);
    std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
    ASSERT_FALSE(dir.exists("prog.db-journal"));
    txm::testsupport::RunOptions options{"", true};
    // The loader has written its ":" expression by then.
    options.kill_when = [](const std::string& out) { return contains(out, "DB read done\n"); };
    options.kill_signal = sig;
    RunResult r = txm::testsupport::run_program("TXM_xp", {"prog"}, options);
    ASSERT_EQ(r.signal, sig) << "the run ended before it was cut off: " << r.status;
    EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before) << sig;
  }
}

// Machine and task-variant files and numeric columns whose values the run
// cannot use: each is reported, and the run goes on to its end.
TEST(ExpertBadInput, ValuesTheRunCannotUseAreReported) {
  struct Case {
    const char* what;
    const char* sql;
    const char* file;  // written into the project directory with the text
    const char* text;
    std::vector<std::string> messages;  // each once in the trace
  } cases[] = {
      {"a billion processors", "", "big.cms", "big proc_num=1000000000 proc_perf=10",
       {"machine big: proc_num 1000000000 must be at most 1048576, machine skipped\n",
        "MACHINE default  tstart=7.000000"}},
      {"processors beyond an int", "", "big.cms", "big proc_num=2147483648 proc_perf=10",
       {"machine big: proc_num 2147483648 must be at most 1048576, machine skipped\n"}},
      {"speed beyond an int", "", "big.cms", "big proc_num=8 proc_perf=2147483648",
       {"machine big: proc_perf 2147483648 must be at most 2147483647, machine skipped\n"}},
      {"task without the size constant", "UPDATE dims SET high = 2 WHERE array = 3;", "t.cts", "small K=3",
       {"task 1 'small' does not set N: no size for B\n"}},
      {"text in vars.dims", "UPDATE vars SET dims = 'many' WHERE id IN (2, 3);", "", "",
       {"table vars, row id=2, column dims: 'many' is no integer, read as 0\n"}},
      {"overflow in vars.dims", "UPDATE vars SET dims = 99999999999 WHERE id = 4;", "", "",
       {"table vars, row id=4, column dims: '99999999999' is no integer, read as 0\n"}},
      {"text in classizes.value", "UPDATE classizes SET value = '12 or so';", "", "",
       {"table classizes, row 1, column value: '12 or so' is no integer, read as 12\n"}},
      {"overflow in classizes.value", "UPDATE classizes SET value = 3000000000;", "", "",
       {"table classizes, row 1, column value: '3000000000' is no integer, read as 0\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir{ScratchDir::enter};
    make_prog(c.sql);
    if (*c.file) dir.write(c.file, c.text);
    RunResult r = run("prog");
    EXPECT_FALSE(*c.file && std::string(c.file) == "t.cts" && contains(r.out, "does not set K"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "End main")) << r.out;
    for (const std::string& m : c.messages) {
      size_t at = r.out.find(m);
      EXPECT_NE(at, std::string::npos) << m << "\n" << r.out;
      if (at != std::string::npos) {
        EXPECT_EQ(r.out.find(m, at + 1), std::string::npos) << "twice: " << m;
      }
    }
  }
}

// A task that sets what the bounds need says nothing of them.
TEST(ExpertBadInput, TaskWithTheSizeConstantsSaysNothing) {
  ScratchDir dir{ScratchDir::enter};
  make_prog("UPDATE dims SET high = 2 WHERE array IN (2, 3);");
  dir.write("t.cts", "big N=50");
  RunResult r = run("prog");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "does not set")) << r.out;
  EXPECT_TRUE(contains(r.out, "Total Schemes")) << r.out;
}
