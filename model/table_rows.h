// One table read into owned cells, so that later reads do not free it.
#pragma once

#include <string>
#include <vector>

#include "progdb/access.h"

namespace txm::model {

struct TableRows {
  int rows = 0;
  int columns = 0;

  TableRows() = default;
  explicit TableRows(const progdb::QueryResult& r);
  // The database layer's last result, r, taken over without a copy.
  static TableRows taken_from_layer(const progdb::QueryResult& r);

  // Null for a NULL cell or a cell the table does not have.
  const char* cell(int r, int c) const;
  bool is_null(int r, int c) const { return cell(r, c) == nullptr; }
  int as_int(int r, int c, int fallback = 0) const;

 private:
  // Every cell's text ended by a NUL, in one block; the start of each cell,
  // -1 for NULL.
  std::string texts_;
  std::vector<long> starts_;
  size_t first_ = 0;  // the first cell's start (a header may come before)
};

// The whole table by position in the schema's column order; a missing table
// has no rows.
TableRows read_rows(const std::string& table);

// read_rows for a reader that takes `expected` cells per row: a table with
// fewer columns is reported and read as empty.
TableRows read_rows_cols(const std::string& table, int expected);

}  // namespace txm::model
