// A table read from the database holds the cells the layer's result held,
// whether it takes the layer's storage over or copies it.
#include <gtest/gtest.h>

#include <string>

#include "model/table_rows.h"
#include "model/text_dump.h"
#include "progdb/access.h"
#include "testsupport/scratch_dir.h"

namespace {

using txm::model::TableRows;
using txm::progdb::QueryResult;

TEST(TableRows, TakenFromTheLayerAsCopied) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  txm::progdb::db_set_options(txm::progdb::DbOptions{});
  ASSERT_EQ(txm::progdb::db_open("prog"), 0);
  txm::progdb::db_insert("loops", "1, 10, 20, 2.500000, NULL, 3, 4, 5");
  txm::progdb::db_insert("loops", "2, 11, 12, 0.000010, 7, NULL, NULL, -9");
  txm::progdb::db_insert("files", "1, 'it''s'");
  QueryResult q;
  ASSERT_EQ(txm::progdb::db_select_all("loops", q), 0);
  TableRows copied(q);
  ASSERT_FALSE(txm::model::text_dump_mode());
  TableRows taken = txm::model::read_rows("loops");
  ASSERT_EQ(taken.rows, 2);
  ASSERT_EQ(taken.columns, 8);
  for (int r = -1; r <= 2; ++r)
    for (int c = -1; c <= 8; ++c) {
      const char* a = copied.cell(r, c);
      const char* b = taken.cell(r, c);
      ASSERT_EQ(a == nullptr, b == nullptr) << r << "," << c;
      if (a) {
        EXPECT_STREQ(a, b) << r << "," << c;
      }
    }
  EXPECT_EQ(taken.as_int(1, 7), -9);
  EXPECT_TRUE(taken.is_null(0, 4));
  // A later read leaves the table as it was.
  TableRows files = txm::model::read_rows("files");
  EXPECT_STREQ(files.cell(0, 1), "it's");
  EXPECT_STREQ(taken.cell(0, 3), "2.500000");
  EXPECT_EQ(txm::model::read_rows("no_such_table").rows, 0);
  txm::progdb::db_close();
}

}  // namespace
