// One table read into owned cells, so that later reads do not free it.
#pragma once

#include <string>
#include <vector>

#include "progdb/access.h"

namespace txm::model {

struct TableRows {
  int rows = 0;
  int columns = 0;
  std::vector<std::string> texts;
  std::vector<bool> present;

  TableRows() = default;
  explicit TableRows(const progdb::QueryResult& r);

  // Null for a NULL cell or a cell the table does not have.
  const char* cell(int r, int c) const;
  bool is_null(int r, int c) const { return cell(r, c) == nullptr; }
  int as_int(int r, int c, int fallback = 0) const;
};

// The whole table by position in the schema's column order; a missing table
// has no rows.
TableRows read_rows(const std::string& table);

// read_rows for a reader that takes `expected` cells per row: a table with
// fewer columns is reported and read as empty.
TableRows read_rows_cols(const std::string& table, int expected);

}  // namespace txm::model
