/*
 * Checks the built-in schema twice: as the list of statements, and as the database that db_open
 * makes from it. The first test looks at the entries with a special form. The second creates a new
 * database and compares its tables, columns and declared types with the golden tables, then makes
 * sure that each table is empty.
 */
#include "progdb/schema.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "golden_tables.h"
#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

using namespace txm::progdb;

TEST(Schema, EntriesAndTheirSpecialForms) {
  // Asserted first because the fixed indexes below depend on it: entries 0 to 63, then a null
  // pointer as the end.
  ASSERT_EQ(schema_statement_count(), 64);
  EXPECT_EQ(std::string(schema_statements[0]).rfind("CREATE TABLE -- ", 0), 0u);
  EXPECT_NE(std::string(schema_statements[0]).find("\nfiles("), std::string::npos);
  // This entry ends the transaction in progress and begins another before it creates its table.
  EXPECT_EQ(std::string(schema_statements[45]).rfind("commit;\nbegin transaction;\nCREATE TABLE var_gr_set(", 0), 0u);
  EXPECT_STREQ(schema_statements[63], "\n   -- END OF SCHEMA \n\n");
  EXPECT_EQ(schema_statements[64], nullptr);
  int declared_text = 0;
  // Stops before entry 63, which is the end marker and creates nothing.
  for (int i = 0; i < 63; ++i) {
    std::string s = schema_statements[i];
    if (s.find("T_dir TEXT") != std::string::npos) ++declared_text;
  }
  EXPECT_EQ(declared_text, 1);
}

TEST(Schema, NewDatabaseHoldsExactlyTheTablesAndColumns) {
  txm::testsupport::ScratchDir dir(txm::testsupport::ScratchDir::enter);
  db_set_options(DbOptions{});
  ASSERT_EQ(db_open("prog"), 0);
  db_close();

  // Ordering by rowid lists the tables as they were created, which is the order the golden list
  // must have.
  std::vector<std::string> names =
      txm::testsupport::query_lines("prog.db", "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid");

  const auto& golden = txm::progdb::tests::golden_tables();
  ASSERT_EQ(names.size(), golden.size());
  for (size_t t = 0; t < golden.size(); ++t) {
    EXPECT_EQ(names[t], golden[t].first);
    std::vector<std::string> cols;
    std::vector<std::string> types;
    for (const txm::testsupport::Row& r : txm::testsupport::query_rows("prog.db", "PRAGMA table_info(" + golden[t].first + ")")) {
      // In a table_info row, field 1 is the column's name and field 2 its declared type.
      cols.push_back(r[1].value_or(""));
      types.push_back(r[2].value_or(""));
    }
    EXPECT_EQ(cols, golden[t].second) << golden[t].first;
    for (size_t c = 0; c < cols.size(); ++c) {
      // A leading id column is INT and T_dir of pdir is TEXT; every other column must have no
      // declared type.
      std::string expected = (cols[c] == "id" && c == 0) ? "INT" : (golden[t].first == "pdir" && cols[c] == "T_dir" ? "TEXT" : "");
      EXPECT_EQ(types[c], expected) << golden[t].first << "." << cols[c];
    }
    long count = std::stol(txm::testsupport::query_lines("prog.db", "SELECT count(*) FROM " + golden[t].first).at(0));
    EXPECT_EQ(count, 0) << golden[t].first;
  }
}
