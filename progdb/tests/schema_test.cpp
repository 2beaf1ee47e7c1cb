#include "progdb/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "golden_tables.h"
#include "progdb/access.h"
#include "test_dir.h"

using namespace txm;

TEST(Schema, EntriesAndTheirSpecialForms) {
  ASSERT_EQ(schema_statement_count(), 64);
  EXPECT_EQ(std::string(schema_statements[0]).rfind("CREATE TABLE -- ", 0), 0u);
  EXPECT_NE(std::string(schema_statements[0]).find("\nfiles("), std::string::npos);
  EXPECT_EQ(std::string(schema_statements[45]).rfind("commit;\nbegin transaction;\nCREATE TABLE var_gr_set(", 0), 0u);
  EXPECT_STREQ(schema_statements[63], "\n   -- END OF SCHEMA \n\n");
  EXPECT_EQ(schema_statements[64], nullptr);
  int declared_text = 0;
  for (int i = 0; i < 63; ++i) {
    std::string s = schema_statements[i];
    if (s.find("T_dir TEXT") != std::string::npos) ++declared_text;
  }
  EXPECT_EQ(declared_text, 1);
}

TEST(Schema, NewDatabaseHoldsExactlyTheTablesAndColumns) {
  txm_test::TempDir dir;
  db_set_options(DbOptions{});
  ASSERT_EQ(db_open("prog"), 0);
  db_close();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("prog.db", &db), SQLITE_OK);
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);

  const auto& golden = txm_test::golden_tables();
  ASSERT_EQ(names.size(), golden.size());
  for (size_t t = 0; t < golden.size(); ++t) {
    EXPECT_EQ(names[t], golden[t].first);
    std::vector<std::string> cols;
    std::vector<std::string> types;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(" + golden[t].first + ")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      types.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    }
    sqlite3_finalize(st);
    EXPECT_EQ(cols, golden[t].second) << golden[t].first;
    for (size_t c = 0; c < cols.size(); ++c) {
      std::string expected = (cols[c] == "id" && c == 0) ? "INT" : (golden[t].first == "pdir" && cols[c] == "T_dir" ? "TEXT" : "");
      EXPECT_EQ(types[c], expected) << golden[t].first << "." << cols[c];
    }
    long count = -1;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + golden[t].first).c_str(), -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    EXPECT_EQ(count, 0) << golden[t].first;
  }
  sqlite3_close(db);
}
