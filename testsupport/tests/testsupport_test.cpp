/*
 * Checks the helpers against real programs, directories and SQLite files, each test working in its
 * own ScratchDir where it needs files. Expected values are written out by hand, so a change in
 * quoting, status conversion or NULL handling shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"

using namespace txm::testsupport;

TEST(TestSupportRun, ArgumentsPassUnquotedAndStreamsApart) {
  ScratchDir dir;
  // The second "sh" becomes $0, so "$@" holds the four words after it. printf repeats its format
  // for each, and the empty last word leaves the double bar.
  RunResult r = run_program("/bin/sh", {"-c", "printf '%s|' \"$@\"; pwd -P; echo oops >&2; exit 255", "sh",
                                        "a b", "it's", "$HOME", ""},
                            RunOptions{dir.path(), false});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "a b|it's|$HOME||" + std::filesystem::canonical(dir.path()).string() + "\n");
  EXPECT_EQ(r.err, "oops\n");
  r = run_program("/bin/sh", {"-c", "echo 1; echo 2 >&2; echo 3; read x || exit 3"}, RunOptions{"", true});
  EXPECT_EQ(r.status, 3);  // standard input is empty
  // The order holds because both streams share one pipe.
  EXPECT_EQ(r.out, "1\n2\n3\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(run_program("no_such_program_here", {}).status, 127);
}

TEST(TestSupportDir, EnteredDirectoryIsLeftAndRemoved) {
  std::string before = std::filesystem::current_path().string();
  std::string path;
  {
    ScratchDir dir(ScratchDir::enter);
    path = dir.path();
    // Compared in canonical form, since the temporary directory may be reached through a symbolic
    // link.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(path));
    // The explicit length 3 keeps the NUL and the y, which a plain literal would lose.
    ASSERT_TRUE(write_file("a.txt", std::string("x\0y", 3)));
    EXPECT_EQ(dir.read("a.txt"), std::string("x\0y", 3));
    EXPECT_TRUE(dir.exists("a.txt"));
  }
  EXPECT_EQ(std::filesystem::current_path().string(), before);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(read_file(path + "/a.txt"), "");
}

TEST(TestSupportDb, NullIsTellableFromItsText) {
  ScratchDir dir;
  std::string db = dir.file("t.db");
  build_db(db, "CREATE TABLE t(a, b); INSERT INTO t VALUES (1, NULL); INSERT INTO t VALUES ('NULL', 'x');");
  std::vector<Row> rows = query_rows(db, "SELECT a, b FROM t ORDER BY rowid");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], Cell("1"));
  EXPECT_EQ(rows[0][1], std::nullopt);
  EXPECT_EQ(rows[1][0], Cell("NULL"));
  EXPECT_EQ(query_lines(db, "SELECT a, b FROM t ORDER BY rowid", "~"), (std::vector<std::string>{"1|~", "NULL|x"}));
  EXPECT_THROW(query_rows(db, "SELECT nosuch FROM t"), std::runtime_error);
  // A read-only open does not create the file, so a missing one throws.
  EXPECT_THROW(query_rows(dir.file("missing.db"), "SELECT 1"), std::runtime_error);
  EXPECT_THROW(build_db(db, "INSERT INTO nosuch VALUES (1);"), std::runtime_error);
}

TEST(TestSupportDb, BuilderWritesSchemaOnlyIntoANewFileAndQuotesCells) {
  ScratchDir dir;
  std::string db = dir.file("b.db");
  const char* const schema[] = {"CREATE TABLE t(a, b, c);", nullptr};
  // write() runs before the temporary is destroyed, so a failure throws here instead of aborting
  // in the destructor.
  TestDb(db, schema).row("t", {1, "it's", nullptr}).row("t", "2, 'x', NULL").write();
  EXPECT_EQ(query_lines(db, "SELECT a, b, c FROM t ORDER BY a"), (std::vector<std::string>{"1|it's|NULL", "2|x|NULL"}));
  // The file is there now: the schema is not run again.
  TestDb(db, schema).row("t", {3, std::string("y"), 4}).write();
  // Two rows from the first builder and one from the second; a repeated CREATE TABLE would have
  // thrown.
  EXPECT_EQ(query_lines(db, "SELECT count(*) FROM t"), std::vector<std::string>{"3"});
  TestDb bad(db);
  bad.sql("INSERT INTO nosuch VALUES (1);");
  // The failed write has emptied the queue, so bad is destroyed without another attempt.
  EXPECT_THROW(bad.write(), std::runtime_error);
}
