/*
 * Each call here opens its own SQLite connection, does one job and closes it through Handle, so no
 * state is shared between calls. query_rows is the base for reading: query_lines turns its cells
 * into text, and all_rows and count_all_rows take the table names from sqlite_master through
 * query_lines. HeldTransaction is the exception, as it keeps its connection open until it is
 * destroyed.
 */
#include "testsupport/db_query.h"

#include <sqlite3.h>

#include <stdexcept>

namespace txm::testsupport {

namespace {

// Closes the handle on every way out.
struct Handle {
  // Stays null until an open sets it; sqlite3_close on null does nothing, so the destructor needs
  // no check.
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close(db); }
};

// A failed open normally still yields a handle that carries the message; it is null only when
// SQLite could not allocate one. The message is copied into the exception before unwinding runs
// ~Handle and closes db.
[[noreturn]] void fail(const std::string& what, const std::string& db_file, sqlite3* db) {
  throw std::runtime_error(what + " " + db_file + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

std::vector<Row> query_rows(const std::string& db_file, const std::string& sql) {
  Handle h;
  if (sqlite3_open_v2(db_file.c_str(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    fail("cannot open", db_file, h.db);
  sqlite3_stmt* st = nullptr;
  // Only the first statement in sql is compiled, since no tail pointer is passed to learn where it
  // ended.
  if (sqlite3_prepare_v2(h.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail("bad query on", db_file, h.db);
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Row row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      // The text is fetched before its byte count, because sqlite3_column_text may convert the
      // value and so change the length. Numbers arrive as text too: an integer 1 becomes "1".
      const unsigned char* t = sqlite3_column_text(st, c);
      if (!t) {
        row.emplace_back(std::nullopt);
        continue;
      }
      // Taking the length from SQLite keeps NUL bytes inside a text; the copy is needed because
      // the next step invalidates t.
      row.emplace_back(std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, c))));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  // The loop ends on an error as well as on the last row, and only SQLITE_DONE means the rows are
  // complete. rc holds the result of the last step, so finalizing first does not lose it.
  if (rc != SQLITE_DONE) fail("query failed on", db_file, h.db);
  return rows;
}

std::vector<std::string> query_lines(const std::string& db_file, const std::string& sql, const std::string& null_text,
                                     const std::string& sep) {
  std::vector<std::string> lines;
  for (const Row& row : query_rows(db_file, sql)) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c) line += sep;
      // With "~" for null_text, the cells 1 and NULL give "1|~". Under the default null_text, a
      // NULL and the text 'NULL' look the same; query_rows keeps them apart.
      line += row[c] ? *row[c] : null_text;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void build_db(const std::string& db_file, const std::string& sql) {
  Handle h;
  if (sqlite3_open(db_file.c_str(), &h.db) != SQLITE_OK) fail("cannot open", db_file, h.db);
  char* msg = nullptr;
  // Execution stops at the first failing statement. Earlier ones stay in the file unless the
  // script opened a transaction, which closing the connection rolls back.
  if (sqlite3_exec(h.db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    // Copied first, because msg belongs to SQLite and is freed before the throw.
    std::string text = msg ? msg : "error";
    sqlite3_free(msg);
    throw std::runtime_error("script on " + db_file + ": " + text);
  }
}

long long count_rows(const std::string& db_file, const std::string& table) {
  Handle h;
  // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
  if (sqlite3_open_v2(db_file.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    fail("cannot open", db_file, h.db);
  sqlite3_stmt* st = nullptr;
  std::string sql = "SELECT count(*) FROM \"" + table + "\"";
  if (sqlite3_prepare_v2(h.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail("bad query on", db_file, h.db);
  // -1 marks a step that gave no row, such as on a locked database; an empty table gives 0.
  long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return n;
}

std::map<std::string, long long> count_all_rows(const std::string& db_file) {
  std::map<std::string, long long> counts;
  count_rows(db_file, "sqlite_master");  // first, so that the read-only query below finds no journal
  for (const std::string& t : query_lines(db_file, "SELECT name FROM sqlite_master WHERE type = 'table'"))
    counts[t] = count_rows(db_file, t);
  return counts;
}

std::vector<std::string> all_rows(const std::string& db_file) {
  std::vector<std::string> out;
  for (const std::string& t : query_lines(db_file, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    out.push_back("table " + t);
    // Sorting by rowid fixes the order, so two dumps can be compared. A table declared WITHOUT
    // ROWID makes the query throw.
    for (const std::string& row : query_lines(db_file, "SELECT * FROM \"" + t + "\" ORDER BY rowid")) out.push_back(row);
  }
  return out;
}

HeldTransaction::HeldTransaction(const std::string& db_file, const char* begin) {
  Handle h;
  if (sqlite3_open_v2(db_file.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    fail("cannot open", db_file, h.db);
  // A plain BEGIN takes no lock until the first access, which is why ReadLock adds a SELECT. If
  // this throws, ~HeldTransaction does not run and h closes the connection.
  if (sqlite3_exec(h.db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot begin on", db_file, h.db);
  db_ = h.db;
  // Ownership has moved to db_; left set, h would close the connection on return.
  h.db = nullptr;
}

HeldTransaction::~HeldTransaction() {
  auto* db = static_cast<sqlite3*>(db_);
  sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace txm::testsupport
