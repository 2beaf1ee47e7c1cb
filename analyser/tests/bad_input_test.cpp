// Broken databases and command lines given to Sorvik: each ends with its
// message and code, and a run that stops or is cut off leaves the database
// as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>

#include "analyser/tests/one_loop.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;
using txm::testsupport::ScratchDir;

namespace {

struct BadInput {
  const char* what;
  const char* sql;      // applied to the one-loop database
  const char* message;  // part of the output
  // 0 where the run reports the bad row and goes on, 1 where it stops.
  int status;
};

}  // namespace

TEST(SorvikBadInput, DatabasesChangedBySql) {
  // Two of the numbers are chosen with care. 2000000000 fits an int, so the range check has to
  // refuse it, not the conversion. 4294967298 is 2^32 + 2: cut to 32 bits it would become 2, which
  // is the number of dims rows B has, and the bad value would pass unnoticed.
  const BadInput cases[] = {
      {"root under its leaf", "UPDATE looptree SET parent = 2 WHERE self = 1;", "loop tree cycle at loop 1\n", 1},
      {"loop its own parent", "UPDATE looptree SET parent = 2 WHERE self = 2;", "loop tree cycle at loop 2\n", 1},
      {"two loops each other's parent",
       "INSERT INTO loops VALUES(3, 4, 4, 0, NULL, NULL, NULL, NULL); INSERT INTO looptree VALUES(3, 2, 0);"
       "UPDATE looptree SET parent = 3 WHERE self = 2;",
       "loop tree cycle at loop 2\n", 1},
      {"huge dimension count", "UPDATE vars SET dims = 2000000000 WHERE id = 3;",
       "variable A (id=3): 2000000000 dimensions out of range, skipped\n", 0},
      {"negative dimension count", "UPDATE vars SET dims = -1 WHERE id = 8;",
       "variable M (id=8): -1 dimensions out of range, skipped\n", 0},
      {"more dimensions than dims rows", "UPDATE vars SET dims = 3 WHERE id = 4;",
       "variable B (id=4): 3 dimensions but 2 dims rows, skipped\n", 0},
      {"unknown directive word", "INSERT INTO userdir VALUES(2, 3, 'CPRG independent(A)');",
       "unknown directive at line 3\n", 1},
      {"text as dimension count", "UPDATE vars SET dims = 'two' WHERE id = 4;",
       "table vars, row id=4, column dims: 'two' is no integer, read as 0\n", 0},
      {"dimension count beyond an int", "UPDATE vars SET dims = 4294967298 WHERE id = 4;",
       "table vars, row id=4, column dims: '4294967298' is no integer, read as 0\n", 0},
  };
  for (const BadInput& c : cases) {
    ScratchDir dir{ScratchDir::enter};
    { OneLoop p("prog"); }
    txm::testsupport::build_db("prog.db", c.sql);
    // Counted after the SQL has gone in, so that the case's own changes are not taken for the
    // run's.
    std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
    RunResult r = run_sorvik("prog");
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, c.message)) << c.what << "\n" << r.out;
    // A run that succeeds writes its results, so the counts are compared for the stopped ones
    // alone.
    if (c.status != 0) { EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before) << c.what; }
  }
}

TEST(SorvikBadInput, SkippedVariableIsNotAnalysed) {
  ScratchDir dir{ScratchDir::enter};
  {
    // A is both written in the loop and named in a directive, so two paths could still reach it
    // after it is skipped. The word independ is accepted, unlike independent in the test above, so
    // the run gets as far as looking up the name.
    OneLoop p("prog");
    p.db.usage(3, A, "WRITE", {p.i});
    p.db.row("userdir", "2, 3, 'CPRG independ(A)'");
  }
  txm::testsupport::build_db("prog.db", "UPDATE vars SET dims = 2000000000 WHERE id = 3;");
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  // The failed lookup is reported without stopping the run, hence status 0 together with this
  // message.
  EXPECT_TRUE(contains(r.out, "Wrong work with user directive - search name A\n"));
  EXPECT_TRUE(query("prog.db", "SELECT * FROM depends WHERE var = 3").empty());
}

TEST(SorvikBadInput, FilesThatAreNoDatabase) {
  struct Case {
    const char* what;
    const char* reason;
  } cases[] = {
      {"text", "file is not a database"},
      {"random bytes", "file is not a database"},
      {"cut short", "database disk image is malformed"},
      {"directory", "unable to open database file"},
  };
  for (const Case& c : cases) {
    ScratchDir dir{ScratchDir::enter};
    std::string what = c.what;
    if (what == "text") {
      dir.write("prog.db", "PROGRAM MAIN\n      END\n");
    } else if (what == "random bytes") {
      std::string bytes;
      // A formula in place of a random source gives the same bytes in each run. The first is 13,
      // so the file cannot begin with SQLite's header text.
      for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
      dir.write("prog.db", bytes);
    } else if (what == "cut short") {
      { OneLoop p("prog"); }
      // The beginning of the file survives, so SQLite still takes it for a database and gives a
      // different reason than for plain text.
      std::filesystem::resize_file("prog.db", std::filesystem::file_size("prog.db") / 3);
    } else {
      std::filesystem::create_directory("prog.db");
    }
    RunResult r = run_sorvik("prog");
    EXPECT_EQ(r.status, 1) << c.what;
    // The whole output is compared, so anything printed before or after the message fails the case
    // too.
    EXPECT_EQ(r.out, std::string("Cannot open prog.db as a program database: ") + c.reason + "\n") << c.what;
  }
}

TEST(SorvikBadInput, CommandLines) {
  ScratchDir dir{ScratchDir::enter};
  { OneLoop p("prog"); }  // a database here that must not be taken instead
  // A plain file where the argument needs a directory: the path exists, so the reason differs from
  // that of the missing one.
  dir.write("plain", "x");
  struct Case {
    const char* arg;
    const char* out;
  } cases[] = {
      {"missing/prog", "Cannot change to directory missing: No such file or directory\n"},
      {"plain/prog", "Cannot change to directory plain: Not a directory\n"},
  };
  // If a failed change of directory were ignored, the run would find the good prog.db here and
  // write into it; the counts would then show it.
  std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
  for (const Case& c : cases) {
    RunResult r = run_sorvik(c.arg);
    EXPECT_EQ(r.status, 1) << c.arg;
    EXPECT_EQ(r.out, c.out) << c.arg;
  }
  EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before);
}

TEST(SorvikBadInput, WriteRefusedByAnotherConnectionsLock) {
  ScratchDir dir{ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.usage(3, A, "WRITE", {p.i});
  }
  std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
  {
    // Held to the end of this block, so the first run meets the lock and the second, below, does
    // not.
    txm::testsupport::WriteLock lock("prog.db");
    RunResult r = run_sorvik("prog");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Cannot write into table expressions: database is locked\n")) << r.out;
    // run_sorvik prints this line once get_tables has returned, so its absence shows that the
    // refused write ended the run before the analysis began.
    EXPECT_FALSE(contains(r.out, "DB read done"));
  }
  EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before);
  // Once the lock is gone the same run goes through.
  RunResult r = run_sorvik("prog");
  EXPECT_EQ(r.status, 0) << r.out;
  // Shows that a finished run does change the counts, without which the equality above would prove
  // little.
  EXPECT_NE(txm::testsupport::count_all_rows("prog.db"), before);
}

// Many loops, so that the run is still writing when the signal comes.
TEST(SorvikBadInput, RunKilledPartWayLeavesTheRowCounts) {
  // A process can catch SIGTERM but not SIGKILL, so the second case shows that the database is
  // kept without any clean-up by the program.
  for (int sig : {SIGTERM, SIGKILL}) {
    ScratchDir dir{ScratchDir::enter};
    {
      OneLoop p("prog");
      for (int k = 0; k < 3000; ++k) {
        int loop = 10 + k, oper = 10 + 2 * k, line = 20 + 3 * k;
        p.db.row("loops", std::to_string(loop) + ", " + std::to_string(line) + ", " + std::to_string(line + 1) +
                              ", 0, 1, " + std::to_string(p.one) + ", " + std::to_string(p.n) + ", " +
                              std::to_string(p.one));
        p.db.row("looptree", std::to_string(loop) + ", 1, 0");
        p.db.row("operators", std::to_string(oper) + ", " + std::to_string(loop) + ", " + std::to_string(line));
        p.db.row("operators", std::to_string(oper + 1) + ", " + std::to_string(loop) + ", " + std::to_string(line + 1));
        // One statement writes a fixed element and reads the one at the loop variable, so each
        // added loop gives the analysis a pair of accesses that can meet.
        p.db.usage(oper + 1, A, "WRITE", {p.one});
        p.db.usage(oper + 1, A, "READ", {p.i});
      }
    }
    std::map<std::string, long long> before = txm::testsupport::count_all_rows("prog.db");
    // A journal left over from building the database would trigger the kill at once, before the
    // run had written anything.
    ASSERT_FALSE(dir.exists("prog.db-journal"));
    txm::testsupport::RunOptions options{"", true};
    // SQLite creates the journal when a transaction starts to change the file, so its presence
    // means the run is in the middle of writing.
    options.kill_when = [&dir](const std::string&) { return dir.exists("prog.db-journal"); };
    options.kill_signal = sig;
    RunResult r = txm::testsupport::run_program("Sorvik", {"prog"}, options);
    // A run that finished first would say nothing about being cut off, so the test stops here
    // instead of comparing counts.
    ASSERT_EQ(r.signal, sig) << "the run ended before it was cut off: " << r.status;
    // Opening the file to count lets SQLite roll back from the journal the killed run left, which
    // brings the old rows back.
    EXPECT_EQ(txm::testsupport::count_all_rows("prog.db"), before) << sig;
  }
}
