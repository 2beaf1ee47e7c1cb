// The SQL access layer: the one way every program of the tool chain reaches
// the program database <name>.db. One database is open at a time per process;
// statements are plain text built by formatting.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace txm::progdb {

// The result of a select. Cells are row-major without the header row; a NULL
// cell is a null pointer. The pointers stay valid until the next select or
// the close.
struct QueryResult {
  int rows = 0;
  int columns = 0;
  const char* const* cells = nullptr;
  const char* const* table = nullptr;  // header row, then the cells

  // The cell of row r, column c; null for NULL or for a cell outside the result.
  const char* cell(int r, int c) const {
    if (!cells || r < 0 || c < 0 || r >= rows || c >= columns) return nullptr;
    return cells[static_cast<size_t>(r) * columns + c];
  }
  // Index of a column by its header name, -1 when absent.
  int column_index(const std::string& name) const;
};

// What tells one program's layer from another's.
struct DbOptions {
  // The analyser and the graphical program print "no debug\n" (and "debug\n"
  // with the SQL log on) when they create a database.
  bool debug_prints = false;
  // The generator only reads: open read-only, never create a file.
  bool read_only = false;
  // Write every statement into <name>.deb; selects are then not sent.
  bool sql_log_enabled = false;
  // PRAGMA synchronous=OFF on open: every insert is still committed by
  // itself, without waiting for the disk each time.
  bool synchronous_off = false;
  // The SQL texts run on a new file, ended by a null entry; null for the
  // built-in schema (the analyser carries an older one of its own).
  const char* const* schema = nullptr;
};

void db_set_options(const DbOptions& options);
const DbOptions& db_options();

// Receives every statement text sent to the database, byte for byte.
using StatementObserver = std::function<void(const std::string&)>;
void db_set_statement_observer(StatementObserver observer);

// Called before the first open by a program that reaches the database
// from one thread only: SQLite then takes no locks of its own. Has no effect
// once SQLite is in use.
void db_single_thread();

// 0 on success, 1 when the database cannot be opened (db_error_text() then
// holds SQLite's reason); on a new file the SQLite code of the first schema
// entry that fails.
int db_open(const std::string& base_name);
int db_commit_begin();
int db_close();
bool db_is_open();

// Holds the database open for a scope: opened when made, closed when gone
// (inside a run both leave the run's connection as it is).
class DbSession {
 public:
  explicit DbSession(const std::string& base_name) : status_(db_open(base_name)) {}
  ~DbSession() { db_close(); }
  DbSession(const DbSession&) = delete;
  DbSession& operator=(const DbSession&) = delete;
  // db_open's result.
  int status() const { return status_; }

 private:
  int status_;
};
// Changes whenever what a cache of rows may have read goes stale: the
// database opened or closed, rows deleted, a raw statement run.
long db_generation();
// Whether statements only go to the SQL log (selects read nothing).
bool db_log_only();

// Sends "INSERT INTO <table>\tVALUES ( <values> ) ;". Returns the row id of
// the last row inserted on this connection; -1 when the row is not written.
// A row the schema does not take (a missing table, a wrong number of
// values, a key already present) is skipped; a database that refuses the
// write itself (read-only, locked, full, damaged) goes to the failure handler.
long long db_insert(const std::string& table, const std::string& values);
// Several rows in one statement, "INSERT INTO <table>\tVALUES ( <a> ), ( <b> ) ;":
// a writer of a whole new database saves parsing one statement per row.
long long db_insert_rows(const std::string& table, const std::vector<std::string>& rows);

// One value of a row handed over as it is, not as SQL text: NULL, an
// integer or a text (which must outlive the call).
struct DbValue {
  enum class Kind { null, integer, text, real };
  Kind kind = Kind::null;
  long long integer = 0;
  std::string_view text;
  // Stored as SQLite reads the "%f" text db_insert would send: the same
  // value, to the last bit, as the statement's literal.
  double real = 0;

  // Implicit, so that a row reads like its values: {id, name, DbValue()}.
  DbValue() = default;
  DbValue(int v) : kind(Kind::integer), integer(v) {}
  DbValue(long v) : kind(Kind::integer), integer(v) {}
  DbValue(long long v) : kind(Kind::integer), integer(v) {}
  DbValue(std::string_view t) : kind(Kind::text), text(t) {}
  DbValue(const std::string& t) : kind(Kind::text), text(t) {}
  DbValue(const char* t) : kind(Kind::text), text(t) {}
  DbValue(double v) : kind(Kind::real), real(v) {}
};

// db_insert of one row given by its values: the table's insert is prepared
// once and reused while the connection stays open, so a writer of many rows
// does not parse a statement per row. Rows are kept, skipped and refused as
// by db_insert; the SQL log and the statement observer get the text
// db_insert would send.
long long db_insert_values(const std::string& table, std::initializer_list<DbValue> values);
// The same, the SQL log and the observer shown `shown` as the statement's
// values: a writer whose rows' text has a form of its own keeps it there.
long long db_insert_values(const std::string& table, std::initializer_list<DbValue> values,
                           const std::string& shown);

// Rows of one table gathered and sent many to one prepared insert: a writer
// of a whole new database saves the cost of a statement per row. A group
// the schema does not take goes again row by row, so that every row is
// kept, skipped or refused as db_insert would do with it. With the SQL log
// or a statement observer each row goes at once, as by db_insert_values.
// flush() sends the rows still gathered; the destructor does not, so that a
// writer stopped by a failure sends nothing more.
class DbRowBatch {
 public:
  DbRowBatch(std::string table, size_t width);
  DbRowBatch(const DbRowBatch&) = delete;
  DbRowBatch& operator=(const DbRowBatch&) = delete;
  DbRowBatch(DbRowBatch&&) = default;
  DbRowBatch& operator=(DbRowBatch&&) = default;

  const std::string& table() const { return table_; }
  // A row of another width than the batch's, or one holding a real, goes
  // alone, after the rest.
  void add(std::initializer_list<DbValue> values);
  void flush();

 private:
  struct Cell {
    DbValue::Kind kind;
    long long integer;
    size_t offset, size;  // the text, in texts_
  };
  DbValue value(size_t cell) const;
  void clear();
  void send_group();
  void send_each();

  std::string table_;
  size_t width_;
  size_t group_rows_;
  std::vector<Cell> cells_;
  std::string texts_;
};

// Sends " SELECT <what> ;". 0 after a query (a failing one reads as empty),
// 1 when no database is open or the SQL log is on. A missing table or
// column reads as empty; a read that fails for another reason (a locked,
// damaged or foreign file) also goes to the failure handler.
int db_select(const std::string& what, QueryResult& result);
// Hands the last result's storage over, so that a reader keeping the table
// copies nothing: every text of the result (the header's, then the cells'
// row by row), each ended by a NUL, in one block, and the start of each in
// it (-1 for a NULL cell). The layer then holds no result: the cells of
// that QueryResult must not be read any more.
void db_take_result(std::string& texts, std::vector<long>& starts);
int db_select_all(const std::string& table, QueryResult& result);

// Largest first-column value of a table, -1 when there is no row.
long db_max_id(const std::string& table);
bool db_id_exists(const std::string& table, int id);

// Used by the graphical program only; return the number of rows changed.
int db_delete_where(const std::string& table, const std::string& condition);
int db_delete_rowid(const std::string& table, long long rowid);

// Runs one statement outside the recorded texts (table creation by the
// front end, pragmas). 0 on success, the SQLite code otherwise, with the
// reason in db_error_text().
int db_exec_raw(const std::string& sql);

// A statement the database refused: the table (or the statement's text)
// and SQLite's reason.
struct DbFailure {
  bool write = true;
  std::string table;
  std::string reason;
};

// "Cannot write into table <t>: <reason>\n" or "Cannot read table ...".
std::string db_failure_message(const DbFailure& failure);

// Called for every refused write and failed read; the programs that must
// not go on past one stop in it. None by default.
using FailureHandler = std::function<void(const DbFailure&)>;
void db_set_failure_handler(FailureHandler handler);

// SQLite's reason for the last failure of an open, a write or a read.
const std::string& db_error_text();

// One connection and one transaction for a whole run: db_run_begin opens
// the database and begins the transaction; until db_run_commit the steps'
// own db_open and db_close of that name only mark where they use it, so a
// run that stops or is killed before the commit leaves the file as it was.
// 0 on success; 1 (open) or the SQLite code (commit) otherwise, with the
// reason in db_error_text().
int db_run_begin(const std::string& base_name);
int db_run_commit();
// Rolls the run's transaction back and closes the database.
void db_run_abandon();
bool db_run_active();

}  // namespace txm::progdb
