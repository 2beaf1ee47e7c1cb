/*
 * Reads a whole table from the dump or the database, whichever mode is on, behind one call.
 */
#include "model/read_table.h"

#include <cstdio>

#include "model/text_dump.h"

namespace txm::model {

using namespace progdb;

int read_table(const std::string& table, QueryResult& result) {
  if (text_dump_mode()) return read_dump_table(table, result);
  return db_select_all(table, result);
}

int read_table_cols(const std::string& table, int expected, QueryResult& result) {
  int rc = read_table(table, result);
  // A table without rows passes unreported whatever its width. The return code is left as read.
  if (result.rows > 0 && result.columns < expected) {
    std::printf("ERROR table %s has %d columns, %d expected - read as empty\n", table.c_str(), result.columns,
                expected);
    result = QueryResult{};
  }
  return rc;
}

}  // namespace txm::model
