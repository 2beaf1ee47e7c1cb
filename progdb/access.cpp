#include "progdb/access.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "numtext/decimal.h"
#include "numtext/fixed.h"
#include "progdb/cells.h"
#include "progdb/file_probe.h"
#include "progdb/quote.h"
#include "progdb/schema.h"

namespace txm::progdb {

namespace {

// The one open database of the process and the last select's result.
struct LayerState {
  sqlite3* db = nullptr;
  std::unique_ptr<std::ofstream> log;
  DbOptions options;
  StatementObserver observer;
  FailureHandler on_failure;
  std::string error_text;
  // A run's connection, held from db_run_begin to db_run_commit.
  bool run_active = false;
  std::string run_name;
  // Last result: the header's and the cells' texts, each ended by a NUL,
  // in one block; then the pointer table into it.
  std::string texts;
  std::vector<long> starts;  // of each text in the block, -1 for NULL
  std::vector<const char*> table;
  // The prepared inserts of db_insert_values, one per table and width, on
  // the open connection.
  struct PreparedInsert {
    std::string table;
    size_t width = 0;
    size_t rows = 0;
    std::string reals;  // 'r' where a value is a real, else ' '; empty when none is
    sqlite3_stmt* statement = nullptr;
  };
  std::vector<PreparedInsert> inserts;
  size_t last_insert = 0;
};

LayerState& state() {
  static LayerState s;
  return s;
}

void free_result() {
  LayerState& s = state();
  s.table.clear();
  s.texts.clear();
  s.starts.clear();
}

void finalize_inserts() {
  LayerState& s = state();
  for (auto& p : s.inserts) sqlite3_finalize(p.statement);
  s.inserts.clear();
  s.last_insert = 0;
}

// Every close of the connection goes through here: a statement still
// prepared would keep it open.
void close_connection() {
  LayerState& s = state();
  finalize_inserts();
  sqlite3_close(s.db);
  s.db = nullptr;
}

void log_line(const std::string& text) {
  LayerState& s = state();
  if (s.log) *s.log << text << '\n';
}

int exec(const std::string& sql) {
  LayerState& s = state();
  if (s.observer) s.observer(sql);
  if (!s.db) return SQLITE_MISUSE;
  int rc = sqlite3_exec(s.db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) s.error_text = sqlite3_errmsg(s.db);
  return rc;
}

// A row the schema does not take (a table or column of another schema
// version, a key already present) is skipped; any other code means the
// database refuses writes as such (read-only, locked, full, damaged).
bool row_skipped(int rc) {
  switch (rc & 0xff) {
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

void report_failure(bool write, const std::string& table) {
  LayerState& s = state();
  if (s.on_failure) s.on_failure(DbFailure{write, table, s.error_text});
}

// The table a select reads, for the message of a failed read.
std::string table_of_select(const std::string& what) {
  size_t from = what.find(" FROM ");
  if (from == std::string::npos) return what;
  size_t begin = what.find_first_not_of(' ', from + 6);
  if (begin == std::string::npos) return what;
  size_t end = what.find_first_of(" ;", begin);
  return what.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A cell as text in the form the writers used, appended to out; false
// (nothing appended) for NULL. REAL cells come back from SQLite 3 as "2.0";
// the system writes and compares "%f".
// The cell is taken once as a value (each sqlite3_column_* call enters the
// statement anew; the tables run to millions of cells). The value is used
// here only, by this one thread.
bool append_cell_text(sqlite3_stmt* st, int col, std::string& out) {
  sqlite3_value* v = sqlite3_column_value(st, col);
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
      numtext::append_decimal(out, sqlite3_value_int64(v));
      return true;
    case SQLITE_FLOAT:
      numtext::append_fixed(out, sqlite3_value_double(v), 6);  // "%f"
      return true;
    default: {
      const unsigned char* t = sqlite3_value_text(v);
      int n = sqlite3_value_bytes(v);
      out.append(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
      return true;
    }
  }
}

bool cell_to_text(sqlite3_stmt* st, int col, std::string& out) {
  out.clear();
  return append_cell_text(st, col, out);
}

// Runs every statement of the text in turn: `header` sees the first
// statement that yields columns, `row` each row of a statement with that
// many columns. False when a statement failed; fault then tells whether it
// failed for another reason than a table or column the database lacks.
template <typename Header, typename Row>
bool run_statements(const std::string& sql, bool& fault, const Header& header, const Row& row) {
  LayerState& s = state();
  int columns = 0;
  fault = false;
  const char* tail = sql.c_str();
  while (tail && *tail) {
    sqlite3_stmt* st = nullptr;
    int prc = sqlite3_prepare_v2(s.db, tail, -1, &st, &tail);
    if (prc != SQLITE_OK) {
      s.error_text = sqlite3_errmsg(s.db);
      // Older schemas lack tables and columns: those read as empty.
      fault = prc != SQLITE_ERROR;
      return false;
    }
    if (!st) continue;  // blank or comment only
    int n = sqlite3_column_count(st);
    if (n > 0 && columns == 0) {
      columns = n;
      header(st, n);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (n == columns) row(st, n);
    if (rc != SQLITE_DONE) {
      s.error_text = sqlite3_errmsg(s.db);
      fault = true;
      sqlite3_finalize(st);
      return false;
    }
    sqlite3_finalize(st);
  }
  return true;
}

// Runs every statement of the text like a table query: the header of the
// first statement that yields columns, then the rows of all statements
// with that many columns. A failure reads as an empty result; false when
// it failed for another reason than a table or column the database lacks.
bool run_table_query(const std::string& sql, QueryResult& result) {
  LayerState& s = state();
  // The header's texts, then the cells', each ended by a NUL; the start of
  // every text, -1 for a NULL cell.
  std::string texts;
  std::vector<long> starts;
  int columns = 0;
  bool fault = false;
  const bool done = run_statements(
      sql, fault,
      [&](sqlite3_stmt* st, int n) {
        columns = n;
        for (int c = 0; c < n; ++c) {
          starts.push_back(static_cast<long>(texts.size()));
          texts += sqlite3_column_name(st, c);
          texts += '\0';
        }
      },
      [&](sqlite3_stmt* st, int n) {
        for (int c = 0; c < n; ++c) {
          const long at = static_cast<long>(texts.size());
          if (append_cell_text(st, c, texts)) {
            texts += '\0';
            starts.push_back(at);
          } else {
            starts.push_back(-1);
          }
        }
      });
  const size_t header_count = static_cast<size_t>(columns);
  // Like a table query: a failure, or a result without rows, has no header.
  if (!done || starts.size() == header_count) return !fault;
  // The block is complete: pointers into it stay valid until the next read.
  s.texts = std::move(texts);
  s.starts = std::move(starts);
  s.table.resize(s.starts.size());
  for (size_t i = 0; i < s.starts.size(); ++i) s.table[i] = s.starts[i] < 0 ? nullptr : s.texts.data() + s.starts[i];
  result.columns = columns;
  result.rows = columns ? static_cast<int>((s.starts.size() - header_count) / static_cast<size_t>(columns)) : 0;
  result.table = s.table.empty() ? nullptr : s.table.data();
  result.cells = result.rows ? s.table.data() + header_count : nullptr;
  return true;
}

// The first column of every row `sql` yields, parsed like a cell of the
// same query's table (NULL cells left out), without building the table:
// the id lookups below read whole tables. Fails like run_table_query.
bool scan_first_column(const std::string& sql, std::vector<long>& values) {
  std::string text;
  bool fault = false;
  const bool done = run_statements(
      sql, fault, [](sqlite3_stmt*, int) {},
      [&](sqlite3_stmt* st, int) {
        if (sizeof(long) >= sizeof(sqlite3_int64) && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
          values.push_back(static_cast<long>(sqlite3_column_int64(st, 0)));  // what its text reads as
        else if (cell_to_text(st, 0, text))
          values.push_back(cell_long(text.c_str()));
      });
  if (!done) values.clear();
  return !fault;
}

// The first-column values of a whole table, selected like db_select_all;
// false where the select was not run.
bool first_column_of(const std::string& table, std::vector<long>& values) {
  LayerState& s = state();
  const std::string what = " * FROM " + table + " WHERE 1 ;";
  std::string sql = " SELECT " + what + " ;";
  if (s.log) {
    log_line(sql);
    return false;
  }
  if (!s.db) return false;
  free_result();
  if (s.observer) s.observer(sql);
  if (!scan_first_column(sql, values)) report_failure(false, table_of_select(what));
  return true;
}

}  // namespace

int QueryResult::column_index(const std::string& name) const {
  if (!table) return -1;
  for (int c = 0; c < columns; ++c)
    if (table[c] && name == table[c]) return c;
  return -1;
}

void db_set_options(const DbOptions& options) { state().options = options; }
const DbOptions& db_options() { return state().options; }
void db_set_statement_observer(StatementObserver observer) { state().observer = std::move(observer); }
bool db_is_open() { return state().db != nullptr; }

void db_single_thread() {
  sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

namespace {
long generation = 0;
}

long db_generation() { return generation; }
bool db_log_only() { return state().log != nullptr; }

int db_open(const std::string& base_name) {
  LayerState& s = state();
  ++generation;
  if (s.run_active) {
    if (base_name == s.run_name) return 0;
    s.error_text = "another database is open for this run";
    return 1;
  }
  if (s.db) db_close();
  const std::string db_name = base_name + ".db";
  const bool is_new = !file_readable(db_name);

  if (s.options.sql_log_enabled) s.log = std::make_unique<std::ofstream>(base_name + ".deb", std::ios::trunc);

  if (s.options.read_only && is_new) {
    s.error_text = "no such file";
    return 1;
  }
  int flags = s.options.read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    s.error_text = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return 1;
  }
  // SQLite opens any file; a file that is no database fails at its first
  // read. The schema's own table is read whole, so that a cut file shows too.
  if (!is_new && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    s.error_text = sqlite3_errmsg(db);
    sqlite3_close(db);
    return 1;
  }
  s.db = db;
  if (s.options.synchronous_off) sqlite3_exec(db, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  if (!is_new) return 0;

  if (s.options.debug_prints && s.log) std::fputs("debug\n", stdout);
  exec("begin transaction;\n");
  if (s.options.debug_prints) std::fputs("no debug\n", stdout);
  const char* const* schema = s.options.schema ? s.options.schema : schema_statements;
  for (int i = 0; schema[i]; ++i) {
    int rc = exec(schema[i]);
    if (rc != SQLITE_OK) {
      if (s.log) {
        int n = std::snprintf(nullptr, 0, " ### SQLite returns %d for '%s'\n", rc, schema[i]);
        std::string line(static_cast<size_t>(n), '\0');
        std::snprintf(line.data(), line.size() + 1, " ### SQLite returns %d for '%s'\n", rc, schema[i]);
        *s.log << line;
      }
      return rc;
    }
  }
  db_commit_begin();
  return 0;
}

int db_commit_begin() {
  if (state().run_active) return 0;  // the run commits once, at its end
  exec(std::string("commit;\n") + "begin transaction;\n");
  return 0;
}

int db_close() {
  LayerState& s = state();
  ++generation;
  if (s.run_active) {  // the run's connection stays
    free_result();
    return 0;
  }
  if (s.log) {
    *s.log << "COMMIT;\n";
    s.log.reset();
  }
  if (!s.db) return 0;
  free_result();
  exec("commit;\n");  // fails harmlessly when no transaction is open
  close_connection();
  return 0;
}

long long db_insert(const std::string& table, const std::string& values) {
  LayerState& s = state();
  std::string sql = "INSERT INTO " + table + "\tVALUES ( " + values + " ) ;";
  log_line(sql);
  if (!s.db) {
    s.error_text = "no database is open";
    report_failure(true, table);
    return -1;
  }
  int rc = exec(sql);
  if (rc != SQLITE_OK) {
    if (!row_skipped(rc)) report_failure(true, table);
    return -1;
  }
  return sqlite3_last_insert_rowid(s.db);
}

long long db_insert_rows(const std::string& table, const std::vector<std::string>& rows) {
  if (rows.empty()) return state().db ? sqlite3_last_insert_rowid(state().db) : 0;
  std::string values;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) values += " ), ( ";
    values += rows[i];
  }
  return db_insert(table, values);
}

namespace {

std::string values_text(const DbValue* values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const DbValue& v = values[i];
    if (i) out += ", ";
    switch (v.kind) {
      case DbValue::Kind::null:
        out += "NULL";
        break;
      case DbValue::Kind::integer:
        out += sql_int(v.integer);
        break;
      case DbValue::Kind::text:
        out += sql_text(std::string(v.text));
        break;
      case DbValue::Kind::real:
        out += sql_real(v.real);
        break;
    }
  }
  return out;
}

// Where the row's reals stand ('r', else ' '); empty when it holds none.
std::string real_positions(const DbValue* values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i)
    if (values[i].kind == DbValue::Kind::real) {
      out.assign(count, ' ');
      for (size_t k = i; k < count; ++k)
        if (values[k].kind == DbValue::Kind::real) out[k] = 'r';
      break;
    }
  return out;
}

// The insert of `rows` rows of `width` values into `table`, prepared on
// first use; null when the database does not take it (error_text then
// says why).
sqlite3_stmt* prepared_insert(const std::string& table, size_t width, size_t rows, int& rc,
                              const std::string& reals = std::string()) {
  LayerState& s = state();
  rc = SQLITE_OK;
  auto fits = [&](const LayerState::PreparedInsert& p) {
    return p.width == width && p.rows == rows && p.table == table && p.reals == reals;
  };
  if (s.last_insert < s.inserts.size() && fits(s.inserts[s.last_insert])) return s.inserts[s.last_insert].statement;
  for (size_t i = 0; i < s.inserts.size(); ++i) {
    if (fits(s.inserts[i])) {
      s.last_insert = i;
      return s.inserts[i].statement;
    }
  }
  std::string sql = "INSERT INTO " + table + "\tVALUES ";
  for (size_t r = 0; r < rows; ++r) {
    sql += r ? ", ( " : "( ";
    // A real is bound as its text and read by SQLite's own conversion, as
    // the literal of the text statement would be.
    for (size_t i = 0; i < width; ++i) {
      if (i) sql += ", ";
      sql += i < reals.size() && reals[i] == 'r' ? "CAST(? AS REAL)" : "?";
    }
    sql += " )";
  }
  sql += " ;";
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(s.db, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    s.error_text = sqlite3_errmsg(s.db);
    sqlite3_finalize(st);
    return nullptr;
  }
  s.last_insert = s.inserts.size();
  s.inserts.push_back({table, width, rows, reals, st});
  return st;
}

int bind_value(sqlite3_stmt* st, int column, const DbValue& v) {
  switch (v.kind) {
    case DbValue::Kind::real: {
      const std::string text = sql_real(v.real);
      return sqlite3_bind_text64(st, column, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case DbValue::Kind::null:
      return sqlite3_bind_null(st, column);
    case DbValue::Kind::integer:
      return sqlite3_bind_int64(st, column, v.integer);
    case DbValue::Kind::text:
      // An empty view may have no data; SQLite would read that as NULL.
      return sqlite3_bind_text64(st, column, v.text.data() ? v.text.data() : "", v.text.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
  }
  return SQLITE_MISUSE;
}

// Runs the prepared insert once bound; SQLite's code, error_text set on a failure.
int step_insert(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  else state().error_text = sqlite3_errmsg(state().db);
  sqlite3_reset(st);  // every parameter is bound anew before the next step
  return rc;
}

// shown: the values' text for the log and the observer, if not the one
// made from the values.
long long insert_one(const std::string& table, const DbValue* values, size_t count,
                     const std::string* shown = nullptr) {
  LayerState& s = state();
  const std::string reals = real_positions(values, count);
  // A real with no finite text (inf, nan) is no literal either: the text
  // statement goes, and fails, as it would.
  for (size_t i = 0; i < reals.size(); ++i)
    if (reals[i] == 'r' && !std::isfinite(values[i].real))
      return db_insert(table, shown ? *shown : values_text(values, count));
  if (s.log || s.observer) {
    std::string sql = "INSERT INTO " + table + "\tVALUES ( " + (shown ? *shown : values_text(values, count)) + " ) ;";
    log_line(sql);
    if (s.observer) s.observer(sql);
  }
  if (!s.db) {
    s.error_text = "no database is open";
    report_failure(true, table);
    return -1;
  }
  int rc = SQLITE_OK;
  sqlite3_stmt* st = prepared_insert(table, count, 1, rc, reals);
  for (size_t i = 0; st && rc == SQLITE_OK && i < count; ++i) rc = bind_value(st, static_cast<int>(i) + 1, values[i]);
  if (st && rc == SQLITE_OK) rc = step_insert(st);
  if (rc != SQLITE_OK) {
    if (!row_skipped(rc)) report_failure(true, table);
    return -1;
  }
  return sqlite3_last_insert_rowid(s.db);
}

}  // namespace

long long db_insert_values(const std::string& table, std::initializer_list<DbValue> values) {
  return insert_one(table, values.begin(), values.size());
}

long long db_insert_values(const std::string& table, std::initializer_list<DbValue> values,
                           const std::string& shown) {
  return insert_one(table, values.begin(), values.size(), &shown);
}

namespace {
// One statement's parameters stay within what every SQLite build takes.
constexpr size_t kMaxParameters = 999;
constexpr size_t kGroupRows = 64;
}  // namespace

DbRowBatch::DbRowBatch(std::string table, size_t width)
    : table_(std::move(table)),
      width_(width),
      group_rows_(width == 0 ? 1 : std::max<size_t>(1, std::min(kGroupRows, kMaxParameters / width))) {}

void DbRowBatch::add(std::initializer_list<DbValue> values) {
  LayerState& s = state();
  // With the SQL log or an observer every row is its own statement, so that
  // they see the texts db_insert sends; a row of another width goes alone.
  const bool real = std::any_of(values.begin(), values.end(),
                                [](const DbValue& v) { return v.kind == DbValue::Kind::real; });
  if (s.log || s.observer || values.size() != width_ || real) {
    flush();
    insert_one(table_, values.begin(), values.size());
    return;
  }
  for (const DbValue& v : values) {
    Cell c{v.kind, v.integer, texts_.size(), v.text.size()};
    if (v.kind == DbValue::Kind::text) texts_.append(v.text.data() ? v.text.data() : "", v.text.size());
    cells_.push_back(c);
  }
  if (cells_.size() == width_ * group_rows_) send_group();
}

void DbRowBatch::flush() {
  if (cells_.empty()) return;
  if (cells_.size() == width_ * group_rows_) send_group();
  else send_each();
}

DbValue DbRowBatch::value(size_t i) const {
  const Cell& c = cells_[i];
  switch (c.kind) {
    case DbValue::Kind::integer:
      return DbValue(c.integer);
    case DbValue::Kind::text:
      return DbValue(std::string_view(texts_).substr(c.offset, c.size));
    case DbValue::Kind::null:
    case DbValue::Kind::real:  // never held: such a row goes alone
      break;
  }
  return DbValue();
}

void DbRowBatch::clear() {
  cells_.clear();
  texts_.clear();
}

void DbRowBatch::send_group() {
  LayerState& s = state();
  int rc = SQLITE_OK;
  sqlite3_stmt* st = s.db ? prepared_insert(table_, width_, group_rows_, rc) : nullptr;
  for (size_t i = 0; st && rc == SQLITE_OK && i < cells_.size(); ++i)
    rc = bind_value(st, static_cast<int>(i) + 1, value(i));
  if (st && rc == SQLITE_OK) rc = step_insert(st);
  if (st && rc == SQLITE_OK) {
    clear();
    return;
  }
  // The statement took none of its rows: each goes again by itself, kept,
  // skipped or refused as db_insert would do with it.
  if (!st || row_skipped(rc)) {
    send_each();
    return;
  }
  clear();
  report_failure(true, table_);
}

void DbRowBatch::send_each() {
  std::vector<DbValue> row(width_);
  // The rows leave the batch before they are sent: a failure handler that
  // stops the writer finds it empty.
  std::vector<Cell> cells = std::move(cells_);
  std::string texts = std::move(texts_);
  clear();
  for (size_t r = 0; r * width_ < cells.size(); ++r) {
    for (size_t i = 0; i < width_; ++i) {
      const Cell& c = cells[r * width_ + i];
      row[i] = c.kind == DbValue::Kind::integer ? DbValue(c.integer)
               : c.kind == DbValue::Kind::text  ? DbValue(std::string_view(texts).substr(c.offset, c.size))
                                                : DbValue();
    }
    insert_one(table_, row.data(), row.size());
  }
}

int db_select(const std::string& what, QueryResult& result) {
  LayerState& s = state();
  std::string sql = " SELECT " + what + " ;";
  if (s.log) {
    log_line(sql);
    result = QueryResult{};
    return 1;
  }
  result = QueryResult{};
  if (!s.db) return 1;
  free_result();
  if (s.observer) s.observer(sql);
  if (!run_table_query(sql, result)) report_failure(false, table_of_select(what));
  return 0;
}

void db_take_result(std::string& texts, std::vector<long>& starts) {
  LayerState& s = state();
  texts = std::move(s.texts);
  starts = std::move(s.starts);
  free_result();
}

int db_select_all(const std::string& table, QueryResult& result) {
  return db_select(" * FROM " + table + " WHERE 1 ;", result);
}

long db_max_id(const std::string& table) {
  long best = -1;
  std::vector<long> ids;
  if (!first_column_of(table, ids)) return -1;
  for (long v : ids)
    if (v > best) best = v;
  return best;
}

bool db_id_exists(const std::string& table, int id) {
  std::vector<long> ids;
  if (!first_column_of(table, ids)) return false;
  for (long v : ids)
    if (v == id) return true;
  return false;
}

int db_delete_where(const std::string& table, const std::string& condition) {
  ++generation;
  LayerState& s = state();
  std::string sql = " DELETE FROM " + table + " WHERE " + condition + " ;";
  log_line(sql);
  if (exec(sql) != SQLITE_OK || !s.db) return 0;
  return sqlite3_changes(s.db);
}

int db_delete_rowid(const std::string& table, long long rowid) {
  ++generation;
  LayerState& s = state();
  std::string sql = " DELETE FROM " + table + " WHERE ROWID==" + std::to_string(rowid) + " ;";
  log_line(sql);
  if (exec(sql) != SQLITE_OK || !s.db) return 0;
  return sqlite3_changes(s.db);
}

int db_exec_raw(const std::string& sql) {
  ++generation;
  LayerState& s = state();
  if (!s.db) return SQLITE_MISUSE;
  int rc = sqlite3_exec(s.db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) s.error_text = sqlite3_errmsg(s.db);
  return rc;
}

std::string db_failure_message(const DbFailure& failure) {
  return std::string(failure.write ? "Cannot write into table " : "Cannot read table ") + failure.table + ": " +
         failure.reason + "\n";
}

void db_set_failure_handler(FailureHandler handler) { state().on_failure = std::move(handler); }

const std::string& db_error_text() { return state().error_text; }

bool db_run_active() { return state().run_active; }

int db_run_begin(const std::string& base_name) {
  LayerState& s = state();
  if (s.run_active) db_run_abandon();
  int rc = db_open(base_name);
  if (rc != 0) {
    if (s.db) {  // a schema entry failed: nothing of it is kept
      std::string reason = s.error_text;
      close_connection();
      s.error_text = reason;
    }
    return rc;
  }
  if (!s.db) return 1;  // the SQL log only
  // A new file comes with its transaction open.
  if (sqlite3_get_autocommit(s.db) && exec("begin transaction;\n") != SQLITE_OK) {
    db_close();
    return 1;
  }
  s.run_active = true;
  s.run_name = base_name;
  return 0;
}

int db_run_commit() {
  ++generation;
  LayerState& s = state();
  if (!s.run_active) return 0;
  s.run_active = false;
  if (!s.db) return 0;
  free_result();
  int rc = exec("commit;\n");
  if (rc != SQLITE_OK) {
    std::string reason = s.error_text;
    exec("rollback;\n");
    s.error_text = reason;
  }
  close_connection();
  return rc;
}

void db_run_abandon() {
  ++generation;
  LayerState& s = state();
  if (!s.run_active) return;
  s.run_active = false;
  if (!s.db) return;
  free_result();
  exec("rollback;\n");
  close_connection();
}

}  // namespace txm::progdb
