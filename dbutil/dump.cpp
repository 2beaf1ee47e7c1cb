/*
 * Writes a database as an SQL script by querying sqlite_master and printing the SQL stored there.
 * Each result row goes to dump_table_callback, which for a table starts a nested query that prints
 * the table's rows as INSERT statements. A failure at either level is kept in the shared
 * DumpContext, ends the queries and leaves out the closing COMMIT.
 */
#include "dbutil/dump.h"

#include "dbutil/literal.h"
#include "dbutil/print_row.h"
#include "dbutil/run_sql.h"

namespace txm::dbutil {

namespace {

// SQLite makes this table by itself with the first AUTOINCREMENT table and
// refuses a CREATE of it; its rows are replaced instead.
const char* const kSequenceTable = "sqlite_sequence";

struct DumpContext {
  ShellState& p;
  std::string error;
};

bool dump_table_rows(DumpContext& ctx, const std::string& table) {
  // A copy takes the insert mode, row count and table name, so the caller's settings stay as they
  // were.
  ShellState d = ctx.p;
  d.mode = MODE_INSERT;
  d.cnt = 0;
  set_insert_table(d, table);
  SqlOutcome outcome = run_sql(d.db, sql_format("SELECT * FROM \"%w\"", table.c_str()), [&](const ResultRow& row) {
    print_row(d, row);
    return true;
  });
  if (outcome.failed()) {
    ctx.error = outcome.message.empty() ? sqlite3_errstr(outcome.rc) : outcome.message;
    return false;
  }
  return true;
}

bool dump_table_callback(DumpContext& ctx, const ResultRow& row) {
  if (row.size() != 3) {
    ctx.error = "query aborted";
    return false;
  }
  const std::string& name = row.cells[0].text;
  const std::string& type = row.cells[1].text;
  const std::string& sql = row.cells[2].text;
  if (type == "table" && name == kSequenceTable) {
    std::fprintf(ctx.p.out, "DELETE FROM %s;\n", kSequenceTable);
  } else {
    std::fprintf(ctx.p.out, "%s;\n", sql.c_str());
  }
  if (type == "table") return dump_table_rows(ctx, name);
  return true;
}

bool run_dump_query(DumpContext& ctx, const std::string& query) {
  SqlOutcome outcome = run_sql(ctx.p.db, query, [&](const ResultRow& row) { return dump_table_callback(ctx, row); });
  // A message already set by the callback wins over the general "query aborted" from run_sql.
  if (outcome.failed() && ctx.error.empty()) {
    ctx.error = outcome.message.empty() ? sqlite3_errstr(outcome.rc) : outcome.message;
  }
  return ctx.error.empty();
}

}  // namespace

bool dump_database(ShellState& p, const std::vector<std::string>& tables) {
  std::fputs("BEGIN TRANSACTION;\n", p.out);
  DumpContext ctx{p, {}};
  if (tables.empty()) {
    // The second letter of the type sorts tables (a) first, then views (i), indexes (n) and
    // triggers (r), so the INSERT lines come before the triggers that could fire on them.
    run_dump_query(ctx,
                   "SELECT name, type, sql FROM sqlite_master WHERE type!='meta' AND sql NOT NULL "
                   "ORDER BY substr(type,2,1), rowid");
  } else {
    for (const std::string& table : tables) {
      if (!run_dump_query(ctx, sql_format("SELECT name, type, sql FROM sqlite_master WHERE tbl_name LIKE '%q' "
                                          "AND type!='meta' AND sql NOT NULL ORDER BY substr(type,2,1), rowid",
                                          table.c_str()))) {
        break;
      }
    }
  }
  if (!ctx.error.empty()) {
    std::fprintf(stderr, "Error: %s\n", ctx.error.c_str());
    return false;
  }
  std::fputs("COMMIT;\n", p.out);
  return true;
}

}  // namespace txm::dbutil
