// Runs SQL text (one or more statements) and hands every result row over
// with each value's storage class, which the insert mode needs to write a
// value bare or quoted as SQLite holds it.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace txm::dbutil {

struct ResultCell {
  int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
  std::string text;        // the value as SQLite renders it as text
  double real = 0;         // the value itself when it is SQLITE_FLOAT
};

struct ResultRow {
  std::vector<std::string> names;
  std::vector<ResultCell> cells;
  size_t size() const { return cells.size(); }
};

// Return false to stop the run.
using RowCallback = std::function<bool(const ResultRow&)>;

struct SqlOutcome {
  int rc = SQLITE_OK;
  std::string message;  // SQLite's message, empty when it gave none
  bool failed() const { return rc != SQLITE_OK || !message.empty(); }
};

// Every statement of `sql` in turn, like sqlite3_exec, until one fails.
SqlOutcome run_sql(sqlite3* db, const std::string& sql, const RowCallback& on_row);

}  // namespace txm::dbutil
