/*
 * Checks the round trip through the text dump: a database is written out as text, and read_table
 * and the loader then take their tables from that file. The database is dumped inside an open
 * DbSession, and text_dump_mode is switched on only afterwards, which sends later reads to the
 * file. MalformedCells writes the file by hand instead, to reach input the dump would not produce.
 */
#include "model/text_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/loader.h"
#include "expert/tests/fixture_db.h"
#include "model/globals.h"
#include "model/read_table.h"
#include "model/tests/model_test.h"
#include "testsupport/scratch_dir.h"
#include "progdb/access.h"

using namespace txm::expert;
using namespace txm::model;
using namespace txm::progdb;
using txm::expert::tests::fixture_sql;
using txm::expert::tests::make_db;
using txm::model::tests::ModelTest;
using txm::testsupport::read_file;
using txm::testsupport::ScratchDir;

namespace {

class TextDump : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    prog_name() = "t";
  }
  // Built with the fixture object, so it exists before SetUp and the test body run and outlives
  // both.
  ScratchDir dir{ScratchDir::enter};
};

TEST_F(TextDump, WritesAndReadsBack) {
  ASSERT_TRUE(make_db("t",
                      "INSERT INTO vars VALUES(1, 'A', NULL, 'REAL', 0);"
                      "INSERT INTO vars VALUES(2, 'two words', 1, 'it''s', 1);"
                      "INSERT INTO userdir VALUES(3, 4, 'cprg loop(25)');"));
  {
    // The inner scope ends the session before the file is read back.
    txm::progdb::DbSession db(txm::model::prog_name());
    dump_db_to_text();
  }
  std::string text = read_file(dump_file_name);
  // Searching backwards from position 0 makes this a prefix test. A table is its name, one line
  // per row and an empty line; quotes inside a cell are doubled and NULL stands without quotes. A
  // table without rows is just its name and the empty line.
  EXPECT_EQ(text.rfind("comid\n\nvars\n'1' 'A' NULL 'REAL' '0' \n'2' 'two words' '1' 'it''s' '1' \n\nclasses\n\n", 0),
            0u)
      << text;
  EXPECT_NE(text.find("\nuserdir\n'3' '4' 'cprg loop(25)' \n\n"), std::string::npos) << text;

  text_dump_mode() = true;
  QueryResult r;
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_table("vars", r), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "INPUT data from file\n");
  ASSERT_EQ(r.rows, 2);
  ASSERT_EQ(r.columns, 5);
  EXPECT_STREQ(r.cell(0, 1), "A");
  // NULL comes back as a null pointer, which keeps it apart from an empty cell.
  EXPECT_EQ(r.cell(0, 2), nullptr);
  EXPECT_STREQ(r.cell(1, 1), "two words");
  EXPECT_STREQ(r.cell(1, 3), "it's");

  testing::internal::CaptureStdout();
  // The same result object is used again, so each read must replace the earlier rows. An empty
  // table succeeds with 0 rows, while an absent one returns 1 and reports an error.
  EXPECT_EQ(read_table("classes", r), 0);
  EXPECT_EQ(r.rows, 0);
  EXPECT_EQ(r.columns, 0);
  EXPECT_EQ(read_table("userdir", r), 0);
  EXPECT_EQ(r.rows, 1);
  EXPECT_STREQ(r.cell(0, 2), "cprg loop(25)");
  EXPECT_EQ(read_table("equid", r), 1);
  EXPECT_EQ(r.rows, 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR No table equid in file\n");
}

// A cell that is neither quoted nor NULL is reported and read as null, and the rest of its row is
// kept: 'b' still lands in column 2.
TEST_F(TextDump, MalformedCells) {
  {
    std::FILE* f = std::fopen(dump_file_name, "w");
    std::fputs("x\n'1' NULX 'b'\n\ny\n'5' \n'6' \n", f);
    std::fclose(f);
  }
  text_dump_mode() = true;
  QueryResult r;
  testing::internal::CaptureStdout();
  read_table("x", r);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "INPUT data from file\nerr input\n");
  ASSERT_EQ(r.rows, 1);
  ASSERT_EQ(r.columns, 3);
  EXPECT_EQ(r.cell(0, 1), nullptr);
  EXPECT_STREQ(r.cell(0, 2), "b");
  read_table("y", r);  // the file ends without the empty line
  ASSERT_EQ(r.rows, 2);
  EXPECT_STREQ(r.cell(1, 0), "6");
}

// The dump lacks equid and usage_up. The loader must report each of them and still fill the model
// from the other tables.
TEST_F(TextDump, LoaderReadsTheDump) {
  ASSERT_TRUE(make_db("t", fixture_sql()));
  {
    txm::progdb::DbSession db(txm::model::prog_name());
    dump_db_to_text();
  }
  text_dump_mode() = true;
  testing::internal::CaptureStdout();
  {
    txm::progdb::DbSession db(txm::model::prog_name());
    get_tables();
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("INPUT data from file\nin DB 1 comm blocks\n", 0), 0u) << out;
  EXPECT_NE(out.find("ERROR No table equid in file\n"), std::string::npos);
  EXPECT_NE(out.find("ERROR No table usage_up in file\n"), std::string::npos);
  EXPECT_EQ(vars().size(), 12u);
  EXPECT_EQ(loops().size(), 6u);
  // The apostrophe shows that doubled quotes are undone on this path too.
  EXPECT_EQ(task_variants()[0].comment, "N's base size");
  EXPECT_EQ(loops()[3].iter, 25);
}

}  // namespace
