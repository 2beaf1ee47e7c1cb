// Writes the database refuses, reads that fail for another reason than a
// missing table, files that are no database, and a run's one transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

using namespace txm::progdb;

namespace {

// Every test starts from a closed prog.db that holds the schema and one row in files, so the
// expected counts build on 1. Reported failures collect in a vector through the handler.
class RefusedWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    db_set_options(DbOptions{});
    db_set_failure_handler([this](const DbFailure& f) { failures.push_back(f); });
    ASSERT_EQ(db_open("prog"), 0);  // a new file with the schema
    db_insert("files", "1, 'a.for'");
    db_close();
  }
  void TearDown() override {
    // A failed assertion can leave a test in the middle of a run, so the run is given up before
    // the close.
    db_run_abandon();
    db_close();
    // The handler holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    db_set_failure_handler(nullptr);
  }
  // Counts in the file by its name and so sees what was committed, not what an open run still
  // holds back.
  long long files() { return txm::testsupport::count_rows("prog.db", "files"); }

  // Members are built before SetUp runs, so the database made there lands in the scratch
  // directory.
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::vector<DbFailure> failures;
};

// A second connection on the file, in the state the statement gives it.
struct Other {
  sqlite3* db = nullptr;
  explicit Other(const char* sql) {
    sqlite3_open("prog.db", &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  }
  ~Other() {
    // Ends the transaction the statement opened, and with it the lock, so that the block around an
    // Other object bounds how long the file is locked.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

}  // namespace

TEST_F(RefusedWrites, RowsTheSchemaDoesNotTakeAreSkippedQuietly) {
  ASSERT_EQ(db_open("prog"), 0);
  EXPECT_EQ(db_insert("files", "1, 'again.for'"), -1);  // key already there
  EXPECT_EQ(db_insert("no_such_table", "1"), -1);
  EXPECT_EQ(db_insert("files", "2, 'b.for', 3"), -1);  // one value too many
  EXPECT_GT(db_insert("files", "2, 'b.for'"), 0);
  db_close();
  // Refused rows show in the return value -1 alone; the failure handler is not called for them.
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(files(), 2);
}

TEST_F(RefusedWrites, LockedDatabaseNamesTableAndReason) {
  ASSERT_EQ(db_open("prog"), 0);
  {
    // The lock lasts until the end of this block, so the close and the count below meet a free
    // file.
    txm::testsupport::WriteLock lock("prog.db");
    EXPECT_EQ(db_insert("files", "2, 'b.for'"), -1);
  }
  db_close();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].write);
  EXPECT_EQ(db_failure_message(failures[0]), "Cannot write into table files: database is locked\n");
  EXPECT_EQ(files(), 1);
}

TEST_F(RefusedWrites, ReadUnderAnotherWritersLockIsAFailureNotAnEmptyTable) {
  ASSERT_EQ(db_open("prog"), 0);
  QueryResult r;
  {
    Other other("BEGIN EXCLUSIVE;");
    EXPECT_EQ(db_select_all("files", r), 0);
    // The result looks the same as that of an empty table; the recorded failure is what tells the
    // two apart.
    EXPECT_EQ(r.rows, 0);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(db_failure_message(failures[0]), "Cannot read table files: database is locked\n");
  EXPECT_EQ(db_select_all("no_such_table", r), 0);  // an older schema: empty, no failure
  EXPECT_EQ(db_select_all("files", r), 0);
  EXPECT_EQ(r.rows, 1);
  EXPECT_EQ(failures.size(), 1u);
}

TEST_F(RefusedWrites, FilesThatAreNoDatabaseGiveSQLitesReason) {
  dir.write("text.db", "      PROGRAM MAIN\n      END\n");
  EXPECT_EQ(db_open("text"), 1);
  EXPECT_EQ(db_error_text(), "file is not a database");
  EXPECT_FALSE(db_is_open());
  EXPECT_EQ(db_run_begin("text"), 1);
  EXPECT_FALSE(db_run_active());
}

TEST_F(RefusedWrites, RunHoldsOneTransactionOverTheStepsOpensAndCloses) {
  ASSERT_EQ(db_run_begin("prog"), 0);
  for (int step = 0; step < 3; ++step) {
    ASSERT_EQ(db_open("prog"), 0);
    db_insert("files", std::to_string(10 + step) + ", 'step.for'");
    db_commit_begin();  // commits nothing inside a run
    db_close();
  }
  EXPECT_EQ(files(), 1);  // nothing committed yet
  EXPECT_EQ(db_run_commit(), 0);
  EXPECT_FALSE(db_is_open());
  // The row from SetUp and one from each of the three steps.
  EXPECT_EQ(files(), 4);

  ASSERT_EQ(db_run_begin("prog"), 0);
  db_insert("files", "20, 'dropped.for'");
  db_run_abandon();
  EXPECT_EQ(files(), 4);
}

TEST_F(RefusedWrites, RefusedCommitLeavesNothingOfTheRun) {
  ASSERT_EQ(db_run_begin("prog"), 0);
  db_insert("files", "2, 'b.for'");
  {
    Other reader("BEGIN; SELECT count(*) FROM files;");  // keeps its shared lock
    // The commit needs the file to itself while the reader still holds its shared lock, so SQLite
    // answers busy.
    EXPECT_EQ(db_run_commit(), SQLITE_BUSY);
    EXPECT_EQ(db_error_text(), "database is locked");
  }
  // A refused commit ends the run as well: its row is dropped and is not kept for another try.
  EXPECT_FALSE(db_run_active());
  EXPECT_EQ(files(), 1);
}

TEST_F(RefusedWrites, ProcessEndingInsideARunKeepsTheFileAsItWas) {
  pid_t pid = fork();
  if (pid == 0) {
    // The exit code 2 tells the parent that the run did not even begin. _exit skips exit handlers
    // and static destructors, so nothing gets a chance to close the database in order.
    if (db_run_begin("prog") != 0) _exit(2);
    for (int i = 0; i < 100; ++i) db_insert("files", std::to_string(100 + i) + ", 'x.for'");
    _exit(0);  // no commit, no close
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The hundred rows were never committed, so the next reader finds the one row from SetUp.
  EXPECT_EQ(files(), 1);
}
