/*
 * Checks how a table is loaded into memory column by column and read back as integers or texts.
 * The fixture builds a small database file and opens it through the access layer, because the load
 * uses whatever database that layer has open. The column's name, not its declared type or
 * contents, decides how its cells are kept, and the rows are chosen to make these differ.
 */
#include "progdb/column_table.h"

#include <gtest/gtest.h>

#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

using txm::progdb::ColumnTable;
using txm::progdb::ColumnTableForm;

namespace {

class ColumnTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // F_time is declared TEXT but named as floating, Tx lacks the underscore of a text column, and
    // the integer columns hold NULL, '4.7' and 'z9' to force each conversion.
    txm::testsupport::build_db("t.db",
                       "CREATE TABLE m(id INT, T_name TEXT, F_time TEXT, T_x TEXT, Tx INT, last TEXT);"
                       "INSERT INTO m VALUES (1, 'a', '1.5', NULL, '7', 'dup');"
                       "INSERT INTO m VALUES (NULL, NULL, NULL, 'b', 'z9', 'dup');"
                       "INSERT INTO m VALUES ('4.7', 'c', '2', 'd', '-3', 'dup');"
                       "CREATE TABLE e(id INT);");
    txm::progdb::db_set_options(txm::progdb::DbOptions{});
    ASSERT_EQ(txm::progdb::db_open("t"), 0);
  }
  void TearDown() override { txm::progdb::db_close(); }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

TEST_F(ColumnTableTest, ColumnMajorCellsAndKindsByPrefix) {
  ColumnTable t;
  ASSERT_EQ(t.load("m"), ColumnTable::Load::loaded);
  EXPECT_EQ(t.rows(), 3);
  EXPECT_EQ(t.columns(), 6);
  // Starting from a string makes each plus append a character; adding the bare characters would
  // sum their codes.
  EXPECT_EQ(std::string(1, t.kind(1)) + t.kind(2) + t.kind(3) + t.kind(4), "tfti");
  const int* ids = t.int_column(t.find_column("id"));
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], -1);  // NULL
  EXPECT_EQ(ids[2], 4);   // integer part
  EXPECT_EQ(t.find_column("id"), 0);
  // Arguments are column first, then row, the reverse of QueryResult::cell. The text 'z9' gives 0,
  // while NULL gives -1.
  EXPECT_EQ(t.int_cell(4, 1), 0);  // no leading digits
  EXPECT_EQ(t.int_cell(4, 2), -3);
  EXPECT_EQ(t.int_cell(1, 0), -1);  // text column
  EXPECT_EQ(t.text_cell(1, 2), "c");
  // A NULL text reads as empty, so this accessor can't tell the two apart.
  EXPECT_EQ(t.text_cell(1, 1), "");
  EXPECT_EQ(t.text_cell(0, 0), "");  // integer column keeps no text
}

TEST_F(ColumnTableTest, FormsDifferOnlyInTheTextsOfFloatingColumns) {
  ColumnTable shown(ColumnTableForm{true});
  ColumnTable generator(ColumnTableForm{false});
  shown.load("m");
  generator.load("m");
  int f = shown.find_column("F_time");
  EXPECT_TRUE(shown.holds_text(f));
  EXPECT_FALSE(generator.holds_text(f));
  EXPECT_EQ(shown.text_cell(f, 0), "1.5");
  EXPECT_EQ(generator.text_cell(f, 0), "");
  // Asking a floating column for an integer gives -1, not the 1 that cutting "1.5" would give.
  EXPECT_EQ(generator.int_cell(f, 0), -1);
}

TEST_F(ColumnTableTest, EmptyMissingClearedAndClosed) {
  ColumnTable t;
  // Table e exists with an id column but has no rows, and it looks just like an absent table: the
  // load succeeds and no column is known.
  for (const char* name : {"e", "absent"}) {
    ASSERT_EQ(t.load(name), ColumnTable::Load::loaded);
    EXPECT_EQ(t.rows(), 0);
    EXPECT_EQ(t.columns(), 0);
    EXPECT_EQ(t.find_column("id"), -1);
  }
  t.load("m");
  t.clear();
  EXPECT_EQ(t.name(), "");
  // Clearing drops the name and the columns but leaves the row count, so rows() alone does not
  // show that data is present. The failed load below does reset it to 0.
  EXPECT_EQ(t.rows(), 3);
  EXPECT_EQ(t.find_column("id"), -1);
  txm::progdb::db_close();
  EXPECT_EQ(t.load("m"), ColumnTable::Load::no_database);
  EXPECT_EQ(t.rows(), 0);
}

}  // namespace
