/*
 * Exercises the in-memory copy of one database table: loading it, reading cells by column name and
 * row, and searching it with a cursor. The fixture opens the database and the tests load from that
 * open connection, so it must stay open until TearDown. Wrong names and rows are expected to leave
 * the caller's variables as they were, which is why these are set to marker values first.
 */
#include "visualizer/core/read_db.h"

#include <gtest/gtest.h>

#include "fixture_db.h"

using txm::viscore::CRead_db;
using txm::viscore::tests::make_db;
using txm::viscore::tests::Messages;

namespace {

class VisReadDbTest : public ::testing::Test {
 protected:
  // The rows mix NULLs, numbers written as text and loop keys that repeat, as the searches need.
  // In loops, '12abc' and 'x' stay text because SQLite keeps what it cannot convert to an integer.
  void SetUp() override {
    make_db("prog",
            "INSERT INTO parperf VALUES (1, 2, 3, 4, 1, '10.5', '2.25', NULL, 'x');"
            "INSERT INTO parperf VALUES (1, 2, 3, 4, 7, '11', NULL, '0.5', NULL);"
            "INSERT INTO parperf VALUES (2, NULL, 3, 4, 1, '12', '1e3', '0', 'y');"
            "INSERT INTO parperf VALUES (1, 5, 3, 4, 9, '1', '2', '3', 'z');"
            "INSERT INTO parperf VALUES (1, 6, 3, 4, 1, '1', '2', '3', 'w');"
            "INSERT INTO parperf VALUES (1, 7, 3, 4, 1, '1', '2', '3', 'v');"
            "INSERT INTO loop_info_type VALUES (1, '\xcd\xe5\xf2');"
            "INSERT INTO loops VALUES ('12abc', '3.9', 'x', NULL, NULL, NULL, NULL, NULL);");
    ASSERT_EQ(txm::viscore::open_database("prog"), 0);
  }
  // Runs before the members are destroyed, so the database is closed before its directory goes.
  void TearDown() override { txm::viscore::close_database(); }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

TEST_F(VisReadDbTest, KindsNullsAndStoredTexts) {
  CRead_db t;
  ASSERT_EQ(t.ReadTable("parperf"), 6);
  EXPECT_EQ(t.columns(), 9);
  int v = 99;
  // The result 1 says only that the column exists. A NULL and a text column both give -1, while an
  // unknown column gives 0 and leaves v alone.
  EXPECT_EQ(t.GetInt("parperf", "grid", v, 2), 1);
  EXPECT_EQ(v, -1);  // NULL integer
  EXPECT_EQ(t.GetInt("parperf", "T_file_pareff", v, 0), 1);
  EXPECT_EQ(v, -1);  // text column
  v = 99;
  EXPECT_EQ(t.GetInt("parperf", "nope", v, 0), 0);
  EXPECT_EQ(v, 99);

  std::string s = "keep";
  // Floating columns are read as their stored text, so 1e3 is not rewritten as 1000. A NULL
  // empties the string, but an integer or unknown column leaves it as it was.
  t.GetElement3("parperf", "F_partime", s, 0);
  EXPECT_EQ(s, "2.25");  // floating column as stored
  t.GetElement3("parperf", "F_partime", s, 2);
  EXPECT_EQ(s, "1e3");
  t.GetElement3("parperf", "F_partime", s, 1);
  EXPECT_EQ(s, "");  // NULL
  s = "keep";
  t.GetElement3("parperf", "pver", s, 0);
  EXPECT_EQ(s, "keep");  // integer column
  t.GetElement3("parperf", "nope", s, 0);
  EXPECT_EQ(s, "keep");

  const int* loops = nullptr;
  // Gives the whole column at once, indexed by row; for an unknown column the pointer is not
  // changed.
  t.GetAllArray2("parperf", "loop", loops);
  ASSERT_NE(loops, nullptr);
  EXPECT_EQ(loops[0], 1);
  EXPECT_EQ(loops[1], 7);
  EXPECT_EQ(loops[3], 9);
  const int* untouched = &v;
  t.GetAllArray2("parperf", "nope", untouched);
  EXPECT_EQ(untouched, &v);

  // Leading digits count, as atoi reads them.
  CRead_db l;
  ASSERT_EQ(l.ReadTable("loops"), 1);
  EXPECT_EQ(l.Int("id", 0), 12);
  EXPECT_EQ(l.Int("line", 0), 3);
  // Text without leading digits reads as 0, unlike a NULL, which reads as -1.
  EXPECT_EQ(l.Int("last_line", 0), 0);

  // Windows-1251 bytes come back as stored.
  CRead_db r;
  ASSERT_EQ(r.ReadTable("loop_info_type"), 1);
  s.clear();
  r.GetElement3("loop_info_type", "T_text", s, 0);
  EXPECT_EQ(s, "\xcd\xe5\xf2");
}

// A missing table and an empty one look the same to the caller: no rows, no columns and no
// message.
TEST_F(VisReadDbTest, MissingAndEmptyTablesLoadAsNothing) {
  Messages m;
  for (const char* name : {"no_such_table", "routines"}) {
    CRead_db t;
    EXPECT_EQ(t.ReadTable(name), 0) << name;
    EXPECT_EQ(t.columns(), 0) << name;
    int v = 5;
    EXPECT_EQ(t.GetInt(name, "id", v, 0), 0);
    EXPECT_EQ(v, 5);
    int row = 7;
    t.Rewind();
    EXPECT_EQ(t.FindNextInt(name, "id", 1, "id", v, row), 0);
    EXPECT_EQ(row, 7);
  }
  EXPECT_TRUE(m.seen.empty());
}

TEST_F(VisReadDbTest, FindNextWalksFromTheCursor) {
  CRead_db t;
  t.ReadTable("parperf");
  int grid = 0, row = -1;
  t.Rewind();
  // Loop 9 stands in row 3, and the cursor moves one past it to 4. The next search for loop 1
  // therefore finds row 4 and not the earlier matches in rows 0 and 2.
  ASSERT_EQ(t.FindNextInt("parperf", "loop", 9, "grid", grid, row), 1);
  EXPECT_EQ(grid, 5);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(t.cursor(), 4);
  ASSERT_EQ(t.FindNextInt("parperf", "loop", 1, "grid", grid, row), 1);
  EXPECT_EQ(row, 4);  // only rows from the cursor on
  EXPECT_EQ(t.cursor(), 5);
  ASSERT_EQ(t.FindNextInt("parperf", "loop", 1, "grid", grid, row), 1);
  EXPECT_EQ(grid, 7);
  // A failed search leaves grid as it was but moves the cursor to 6, the row count, so it must be
  // set back before searching again.
  EXPECT_EQ(t.FindNextInt("parperf", "loop", 1, "grid", grid, row), 0);
  EXPECT_EQ(grid, 7);
  EXPECT_EQ(t.cursor(), 6);
  // A position of -1 stands for before the first row and works like Rewind.
  t.SetCursorAfter(-1);
  EXPECT_EQ(t.cursor(), 0);
  std::string text;
  ASSERT_EQ(t.FindNextText("parperf", "pver", 2, "F_seqtime", text, row), 1);
  EXPECT_EQ(text, "12");
  EXPECT_EQ(row, 2);
  // A key in a text column matches only -1.
  t.Rewind();
  EXPECT_EQ(t.FindNextInt("parperf", "T_file_pareff", -1, "loop", grid, row), 1);
  EXPECT_EQ(row, 0);
}

TEST_F(VisReadDbTest, WrongTableNameOrRowIsReportedAndChangesNothing) {
  Messages m;
  CRead_db t;
  t.ReadTable("parperf");
  int v = 3;
  EXPECT_EQ(t.GetInt("pvers", "pver", v, 0), 0);
  // Six rows were loaded, so row 6 is the first one out of range.
  EXPECT_EQ(t.GetInt("parperf", "pver", v, 6), 0);
  EXPECT_EQ(v, 3);
  ASSERT_EQ(m.seen.size(), 2u);
  // The line number is left out of the comparison so that edits to the reader do not break the
  // test.
  EXPECT_NE(m.seen[0].find("Assertion failed: read_db.cpp, line "), std::string::npos);
}

TEST_F(VisReadDbTest, ClearForgetsTheTableButKeepsTheCounts) {
  Messages m;
  CRead_db t;
  t.ReadTable("parperf");
  t.Clear();
  EXPECT_EQ(t.name(), "");
  // The row count survives Clear, so it does not tell whether data is loaded. Reading under the
  // now empty name also gives 0.
  EXPECT_EQ(t.rows(), 6);
  int v = 4;
  EXPECT_EQ(t.GetInt("", "pver", v, 0), 0);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(t.ReadTable("parperf"), 6);
  EXPECT_EQ(t.GetInt("parperf", "pver", v, 0), 1);
}

}  // namespace
