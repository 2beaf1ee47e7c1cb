/*
 * Loads the versions table into memory and reads the first version from it. ReadTable has already
 * closed the database by then, so the file can be removed while the object is still in use.
 */
#include "visualizer/core/read_control.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "fixture_db.h"

using txm::viscore::CReadControl;
using txm::viscore::tests::make_db;

namespace {

struct VisReadControlTest : ::testing::Test {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

TEST_F(VisReadControlTest, CountsVersionsAndClosesTheDatabase) {
  make_db("prog",
          "INSERT INTO pvers VALUES (4, 'v_4', '');"
          "INSERT INTO pvers VALUES (5, 'v_5', '');"
          "INSERT INTO pvers VALUES (6, 'v_6', '');");
  CReadControl c;
  EXPECT_EQ(c.ReadTable("prog", "pvers"), 0);
  int id = -1, cursor = -1;
  // Returns the number of versions, 3, and hands out the first row's id with its position, 0.
  EXPECT_EQ(c.GetFirstVersion("pvers", id, cursor), 3);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(cursor, 0);
  EXPECT_FALSE(txm::progdb::db_is_open());
  EXPECT_EQ(std::remove("prog.db"), 0);
  c.Clear();
}

TEST_F(VisReadControlTest, MissingOrEmptyVersionsAndAMissingDatabase) {
  make_db("empty", "");
  make_db("dropped", "DROP TABLE pvers;");
  // No file exists for "created"; ReadTable makes it, and the query after the loop depends on
  // that. With no versions, id keeps its 77.
  for (const char* db : {"empty", "dropped", "created"}) {
    CReadControl c;
    EXPECT_EQ(c.ReadTable(db, "pvers"), 1) << db;
    int id = 77, cursor = -1;
    EXPECT_EQ(c.GetFirstVersion("pvers", id, cursor), 0) << db;
    EXPECT_EQ(id, 77);
  }
  // A missing database is created with the schema and no rows.
  EXPECT_EQ(txm::testsupport::query_lines("created.db", "SELECT count(*) FROM sqlite_master WHERE type='table'"),
            std::vector<std::string>{"63"});
}

}  // namespace
