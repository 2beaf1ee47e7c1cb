/*
 * Measures the least work a run needs by repeating its database and trace traffic without any
 * analysis, and also runs a program as a child process to get its time and memory. The floor has
 * three timed parts: reading all tables of the earlier database, inserting the rows found only in
 * the later one into a scratch copy, and passing the trace through line by line. Opening files,
 * collecting the new rows and copying the database happen outside the clocks. Each database handle
 * lives in its own block, so it is closed before its file is copied or removed.
 */
#include "sorvik_floor.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvik_bench {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Owns one connection and closes it at the end of its scope. Copying is disabled because two
// owners would close the same handle twice.
struct Db {
  sqlite3* db = nullptr;
  explicit Db(const std::string& file) { sqlite3_open(file.c_str(), &db); }
  ~Db() { sqlite3_close(db); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
};

// The names are collected in full before the caller runs its own statements, so this query is no
// longer open while the tables are read or filled.
std::vector<std::string> tables_of(sqlite3* db) {
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return names;
}

// Double quotes let a table name that is also an SQL keyword stand as an identifier.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Gives 0 for an empty table, where max() yields NULL and NULL reads as 0, and also for a table
// the database lacks. In both cases added_rows then takes all rows with a positive rowid as new.
long long max_rowid(sqlite3* db, const std::string& table) {
  sqlite3_stmt* st = nullptr;
  long long id = 0;
  if (sqlite3_prepare_v2(db, ("SELECT max(rowid) FROM " + quoted(table)).c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    id = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return id;
}

// Every cell of every row, read as a loader reads it.
long select_everything(sqlite3* db) {
  long rows = 0;
  for (const std::string& t : tables_of(db)) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted(t)).c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
    int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The text is dropped; the call is made for its cost, as it makes SQLite convert the cell.
      for (int c = 0; c < n; ++c) sqlite3_column_text(st, c);
      ++rows;
    }
    sqlite3_finalize(st);
  }
  return rows;
}

using Cell = std::optional<std::string>;
// cells and types run in parallel: column c of row r is at r * columns + c in both.
struct Added {
  int columns = 0;
  std::vector<Cell> cells;  // row-major
  std::vector<int> types;
};

// The rows of `after` beyond those of `before`, table by table.
std::map<std::string, Added> added_rows(sqlite3* before, sqlite3* after) {
  std::map<std::string, Added> out;
  for (const std::string& t : tables_of(after)) {
    // A row counts as added when its rowid is above the highest one before the run. If that was
    // 120, rows 121 and up are taken, while a row updated in place is not.
    long long from = max_rowid(before, t);
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT * FROM " + quoted(t) + " WHERE rowid > " + std::to_string(from) + " ORDER BY rowid";
    if (sqlite3_prepare_v2(after, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
    Added& a = out[t];
    a.columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < a.columns; ++c) {
        // The type must be read before the text, because sqlite3_column_text may convert the value
        // and the type is undefined after that.
        int type = sqlite3_column_type(st, c);
        a.types.push_back(type);
        const unsigned char* v = sqlite3_column_text(st, c);
        a.cells.push_back(v ? Cell(reinterpret_cast<const char*>(v)) : std::nullopt);
      }
    }
    sqlite3_finalize(st);
    // Tables without new rows are dropped, so each entry left has at least one column and one row.
    // The reference a is invalid after the erase.
    if (a.cells.empty()) out.erase(t);
  }
  return out;
}

long insert_in_one_transaction(sqlite3* db, const std::map<std::string, Added>& rows) {
  long n = 0;
  // One transaction for all tables means the rows share a single commit and not one for each
  // INSERT.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& t : rows) {
    std::string sql = "INSERT INTO " + quoted(t.first) + " VALUES (";
    for (int c = 0; c < t.second.columns; ++c) sql += c ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
    const Added& a = t.second;
    // Ends because columns is at least 1 for each entry kept by added_rows. With 6 cells and 3
    // columns it runs for r = 0 and 1.
    for (size_t r = 0; r * a.columns < a.cells.size(); ++r) {
      for (int c = 0; c < a.columns; ++c) {
        const Cell& v = a.cells[r * a.columns + c];
        int type = a.types[r * a.columns + c];
        // Parameters are numbered from 1, columns from 0. SQLITE_STATIC makes SQLite use the text
        // in place, which works because rows outlives the statement.
        if (!v) sqlite3_bind_null(st, c + 1);
        else if (type == SQLITE_INTEGER) sqlite3_bind_int64(st, c + 1, std::atoll(v->c_str()));
        else sqlite3_bind_text(st, c + 1, v->c_str(), -1, SQLITE_STATIC);
      }
      sqlite3_step(st);
      // A statement must be reset before new values can be bound to it for the next row.
      sqlite3_reset(st);
      ++n;
    }
    sqlite3_finalize(st);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return n;
}

// Writing to /dev/null leaves the cost of reading and passing on the lines, without that of a
// disk. getline grows one buffer as needed, so it is freed once, after the loop. A trace that
// cannot be opened gives a time near zero.
double rewrite_trace(const std::string& trace) {
  std::FILE* in = std::fopen(trace.c_str(), "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  auto t0 = Clock::now();
  char* line = nullptr;
  size_t cap = 0;
  while (in && out && getline(&line, &cap, in) > 0) std::fputs(line, out);
  double t = since(t0);
  std::free(line);
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  return t;
}

}  // namespace

Floor measure_floor(const std::string& before, const std::string& after, const std::string& trace,
                    const std::string& scratch) {
  Floor f;
  {
    Db b(before);
    auto t0 = Clock::now();
    f.rows_read = select_everything(b.db);
    f.selects = since(t0);
  }
  std::map<std::string, Added> rows;
  {
    Db b(before), a(after);
    rows = added_rows(b.db, a.db);
  }
  // The inserts go into a copy, so the database from before the run keeps its contents and can be
  // measured again.
  std::filesystem::copy_file(before, scratch, std::filesystem::copy_options::overwrite_existing);
  {
    Db s(scratch);
    auto t0 = Clock::now();
    f.rows_added = insert_in_one_transaction(s.db, rows);
    f.inserts = since(t0);
  }
  std::filesystem::remove(scratch);
  f.trace = rewrite_trace(trace);
  return f;
}

RunMeasure run_measured(const std::string& program, const std::string& argument, const std::string& dir,
                        const std::string& out_file) {
  RunMeasure m;
  auto t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // Opened before chdir, so a relative out_file is resolved in the caller's directory, whereas a
    // relative program path is resolved in dir. Both standard output and standard error end up in
    // this file.
    int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit leaves the child without flushing stdio buffers inherited from the parent, which would
    // write their contents twice. The parent sees a failed setup or exec as status 127.
    if (fd < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 reports the resources of this child and not of earlier ones. If fork or the wait fails,
  // status keeps its default of -1, the value also given to a child ended by a signal.
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.peak_kb = usage.ru_maxrss;
  }
  m.seconds = since(t0);
  return m;
}

}  // namespace sorvik_bench
