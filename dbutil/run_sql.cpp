/*
 * Compiles the text one statement at a time, steps each through its rows and hands them to the
 * callback, until the text is used up or something fails. One ResultRow is refilled for all rows
 * of a statement, so a callback must copy what it wants to keep.
 */
#include "dbutil/run_sql.h"

namespace txm::dbutil {

namespace {

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // Runs on a return or a throwing callback too; finalizing a null statement does nothing.
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

SqlOutcome run_sql(sqlite3* db, const std::string& sql, const RowCallback& on_row) {
  SqlOutcome outcome;
  const char* tail = sql.c_str();
  while (tail && *tail) {
    Statement st;
    const char* next = nullptr;
    outcome.rc = sqlite3_prepare_v2(db, tail, -1, &st.stmt, &next);
    if (outcome.rc != SQLITE_OK) {
      // Copied at once, because later SQLite calls may overwrite the message.
      outcome.message = sqlite3_errmsg(db);
      return outcome;
    }
    tail = next;
    if (!st.stmt) continue;  // blanks or a comment only
    ResultRow row;
    int columns = sqlite3_column_count(st.stmt);
    for (int c = 0; c < columns; ++c) {
      const char* name = sqlite3_column_name(st.stmt, c);
      row.names.push_back(name ? name : "");
    }
    row.cells.resize(static_cast<size_t>(columns));
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) {
        ResultCell& cell = row.cells[static_cast<size_t>(c)];
        // The storage class first: reading the text may convert the value.
        cell.type = sqlite3_column_type(st.stmt, c);
        cell.real = cell.type == SQLITE_FLOAT ? sqlite3_column_double(st.stmt, c) : 0;
        // A blob is not asked for as text, which could convert it. The byte count is taken after
        // this read, so it matches the form fetched and keeps embedded NULs.
        const unsigned char* text = cell.type == SQLITE_BLOB ? nullptr : sqlite3_column_text(st.stmt, c);
        const void* blob = cell.type == SQLITE_BLOB ? sqlite3_column_blob(st.stmt, c) : nullptr;
        int bytes = sqlite3_column_bytes(st.stmt, c);
        if (text) {
          cell.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
        } else if (blob) {
          cell.text.assign(static_cast<const char*>(blob), static_cast<size_t>(bytes));
        } else {
          // NULL and empty blobs give no pointer; clearing drops the previous row's value.
          cell.text.clear();
        }
      }
      if (on_row && !on_row(row)) {
        outcome.rc = SQLITE_ABORT;
        outcome.message = "query aborted";
        return outcome;
      }
    }
    if (rc != SQLITE_DONE) {
      outcome.rc = rc;
      const char* message = sqlite3_errmsg(db);
      outcome.message = message ? message : "";
      return outcome;
    }
  }
  outcome.rc = SQLITE_OK;
  return outcome;
}

}  // namespace txm::dbutil
