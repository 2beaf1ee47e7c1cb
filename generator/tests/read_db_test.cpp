/*
 * Exercises table loading and cell lookup against a small real database. The fixture builds the
 * database, opens it read-only through the shared access layer and closes it afterwards; the tests
 * load tables by name and compare cells, counts and error texts. Some close or replace the open
 * database midway, because each load reads whichever one is open at that moment.
 */
#include "generator/read_db.h"

#include <gtest/gtest.h>

#include <functional>

#include "generator/cg_exception.h"
#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"
#include "test_support.h"

using namespace txm::generator;
using txm::generator::tests::make_database;

namespace {

// Holds three files, one version and two directives, the second with a NULL line. The scratch
// directory is a member, so it exists before SetUp writes the database into it.
class GeneratorReadDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_database("prog", {{1, "a.for"}, {2, "b.for"}, {3, "c.for"}}, {{1, "v_1"}},
                  {{1, "2", 1, "!TXM$ A"}, {2, "NULL", 1, "!TXM$ B"}});
    txm::progdb::DbOptions o;
    o.read_only = true;
    // The options are set before db_open so that they apply to the connection it makes.
    txm::progdb::db_set_options(o);
    ASSERT_EQ(txm::progdb::db_open("prog"), 0);
  }
  void TearDown() override {
    // Some tests have already closed the database, so this call may be a second close. The options
    // outlive a test and are put back to their defaults for the next one.
    txm::progdb::db_close();
    txm::progdb::db_set_options(txm::progdb::DbOptions{});
  }
  // Joins text and code into one string so that one comparison checks both. A bad row index
  // travels in the code, giving "|3", while errors about names have the code 0.
  std::string message_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const CGException& e) {
      return e.message + "|" + std::to_string(e.code);
    }
    return "no exception";
  }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

}  // namespace

TEST_F(GeneratorReadDbTest, ColumnsByNameIntegersAndTexts) {
  CRead_db pdir;
  EXPECT_EQ(pdir.ReadTable("pdir"), 5);
  EXPECT_EQ(pdir.rows(), 2);
  const int* lines = nullptr;
  ASSERT_EQ(pdir.GetAllArray2("pdir", "line", lines), 2);
  EXPECT_EQ(lines[0], 2);
  EXPECT_EQ(lines[1], -1);  // NULL
  const int* files = nullptr;
  ASSERT_EQ(pdir.GetAllArray2("pdir", "file", files), 2);
  EXPECT_EQ(files[1], 2);
  EXPECT_STREQ(pdir.GetElement3("pdir", "T_dir", 1), "!TXM$ B");
  const int* texts = nullptr;
  // A text column can be asked for as integers: the row count is still returned, but the cells
  // read -1, like NULL.
  ASSERT_EQ(pdir.GetAllArray2("pdir", "T_dir", texts), 2);
  EXPECT_EQ(texts[0], -1);
}

TEST_F(GeneratorReadDbTest, MissingColumnLeavesThePointerAndIntegerColumnHasNoText) {
  CRead_db files;
  files.ReadTable("files");
  // With out pointing at a known variable, the test can tell an untouched pointer from one that
  // was reset to null.
  const int sentinel = 7;
  const int* out = &sentinel;
  EXPECT_EQ(files.GetAllArray2("files", "nope", out), 0);
  EXPECT_EQ(out, &sentinel);
  EXPECT_EQ(files.GetElement3("files", "id", 0), nullptr);
  EXPECT_STREQ(files.GetElement3("files", "T_filename", 2), "c.for");
}

// Only "T_" columns give texts here; a floating column gives none and
// reads -1 as integers, as any text column does.
TEST_F(GeneratorReadDbTest, FloatingColumnHasNoText) {
  // The database is closed while the parperf row is put in, then opened again for the load.
  txm::progdb::db_close();
  txm::testsupport::build_db("prog.db", "INSERT INTO parperf VALUES (1, 1, 1, 1, 1, '2.5', '1.5', '0', 'x');");
  ASSERT_EQ(txm::progdb::db_open("prog"), 0);
  CRead_db parperf;
  parperf.ReadTable("parperf");
  EXPECT_EQ(parperf.GetElement3("parperf", "F_partime", 0), nullptr);
  EXPECT_STREQ(parperf.GetElement3("parperf", "T_file_pareff", 0), "x");
  const int* times = nullptr;
  ASSERT_EQ(parperf.GetAllArray2("parperf", "F_partime", times), 1);
  EXPECT_EQ(times[0], -1);
}

TEST_F(GeneratorReadDbTest, Failures) {
  CRead_db files;
  files.ReadTable("files");
  // The files table has rows 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(message_of([&] { files.GetElement3("files", "T_filename", 3); }),
            "CReadDB::GetElement3 incorrect index |3");
  EXPECT_EQ(message_of([&] { files.GetElement3("files", "T_filename", -1); }),
            "CReadDB::GetElement3 incorrect index |-1");
  EXPECT_EQ(message_of([&] { files.GetElement3("pdir", "T_dir", 0); }),
            "CReadDB::GetElement3 incorrect table name pdir|0");
  const int* out = nullptr;
  EXPECT_EQ(message_of([&] { files.GetAllArray2("pvers", "id", out); }),
            "CReadDB::GetAllArray2 incorrect table name pvers|0");
  // A missing table and one without rows raise the same message, so a caller can't tell them
  // apart.
  CRead_db missing;
  EXPECT_EQ(message_of([&] { missing.ReadTable("no_such_table"); }), "CRead_db::Table is empty no_such_table|0");
  CRead_db empty;
  EXPECT_EQ(message_of([&] { empty.ReadTable("routines"); }), "CRead_db::Table is empty routines|0");
  txm::progdb::db_close();
  CRead_db closed;
  EXPECT_EQ(message_of([&] { closed.ReadTable("files"); }), "CRead_db::Data base table error\n|0");
  EXPECT_EQ(message_of([&] { closed.IsEmpty(); }), "CRead_db::Data base table error\n|0");
}

TEST_F(GeneratorReadDbTest, IsEmptyAsksPdirAndDropsALoadedTable) {
  CRead_db t;
  t.ReadTable("files");
  EXPECT_EQ(t.IsEmpty(), 0);
  // IsEmpty has loaded pdir over files: the count is pdir's 2 rows, not the 3 of files, and files
  // can no longer be looked up.
  EXPECT_EQ(t.rows(), 2);
  const int* out = nullptr;
  EXPECT_THROW(t.GetAllArray2("files", "id", out), CGException);
  txm::progdb::db_close();

  make_database("other", {{1, "a.for"}}, {{1, "v"}}, {});
  txm::progdb::DbOptions o;
  o.read_only = true;
  txm::progdb::db_set_options(o);
  ASSERT_EQ(txm::progdb::db_open("other"), 0);
  CRead_db none;
  EXPECT_EQ(none.IsEmpty(), 1);
  txm::progdb::db_close();

  // Dropping a table needs a writable connection, so the default options are used for this step
  // and read-only is set again before the check.
  txm::progdb::db_set_options(txm::progdb::DbOptions{});
  ASSERT_EQ(txm::progdb::db_open("other"), 0);
  txm::progdb::db_exec_raw("DROP TABLE pdir;");
  txm::progdb::db_close();
  txm::progdb::db_set_options(o);
  ASSERT_EQ(txm::progdb::db_open("other"), 0);
  CRead_db gone;
  EXPECT_EQ(gone.IsEmpty(), 1);
}
