/*
 * Tests files before they are used: a plain open for any file, and a series of ever deeper checks
 * for a database. database_file_problem opens read-only, reads the schema, compares the file's
 * size with its page count, runs SQLite's quick check and then looks up each wanted table. The
 * first check that fails supplies the returned reason. Each query goes through first_text, which
 * finalizes its statement before the connection is closed.
 */
#include "progdb/file_probe.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace txm::progdb {

bool file_readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

namespace {

// unique_ptr does not call its deleter for a null pointer, so a handle that was never made needs
// no test.
struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The first column of the first row of a one-value query; false with the
// reason when it fails.
bool first_text(sqlite3* db, const std::string& sql, const std::string& bound, std::string& value,
                std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  // A failed prepare leaves raw null, so there is nothing to finalize on this return.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    return false;
  }
  Statement statement(raw);
  // An empty bound means that the SQL has no parameter. SQLITE_TRANSIENT makes SQLite take its own
  // copy of the text.
  if (!bound.empty()) sqlite3_bind_text(raw, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(raw);
  // SQLITE_DONE is no failure: a query without rows succeeds with an empty value, which is how a
  // missing table is recognised.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db);
    return false;
  }
  value.clear();
  if (rc == SQLITE_ROW && sqlite3_column_text(raw, 0))
    value = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return true;
}

}  // namespace

std::string database_file_problem(const std::string& path, const std::vector<std::string>& tables) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // SQLite usually returns a handle even when the open fails, and it must still be closed. The
  // message is copied into the returned string before that happens.
  Db db(raw);
  if (rc != SQLITE_OK) return raw ? sqlite3_errmsg(raw) : "out of memory";
  std::string value, reason;
  // SQLite opens any file: a file that is no database fails at its first read.
  if (!first_text(raw, "SELECT count(*) FROM sqlite_master", "", value, reason)) return reason;
  std::string pages, page_size;
  if (!first_text(raw, "PRAGMA page_count", "", pages, reason) ||
      !first_text(raw, "PRAGMA page_size", "", page_size, reason))
    return reason;
  struct stat st {};
  // Ten pages of 4096 bytes want 40960 bytes; a file of 40000 is reported as cut short, a longer
  // one passes.
  const long long wanted = std::stoll(pages.empty() ? "0" : pages) * std::stoll(page_size.empty() ? "0" : page_size);
  if (stat(path.c_str(), &st) == 0 && static_cast<long long>(st.st_size) < wanted)
    return "it is cut short: " + std::to_string(static_cast<long long>(st.st_size)) + " of " +
           std::to_string(wanted) + " bytes";
  // The argument 1 stops the check at the first problem; an intact file gives the single row "ok".
  if (!first_text(raw, "PRAGMA quick_check(1)", "", value, reason)) return reason;
  if (value != "ok") return value;
  for (const std::string& t : tables) {
    if (!first_text(raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1", t, value, reason))
      return reason;
    if (value.empty()) return "it has no table " + t;
  }
  return std::string();
}

}  // namespace txm::progdb
