// Test databases made one way: the tables of a schema, then rows and
// statements, run with SQLite itself in one transaction. The tests of the
// access layer's users thus build their input apart from the layer.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace txm::testsupport {

// One cell of a row as SQL: an integer, a text (quoted) or NULL.
struct SqlValue {
  SqlValue(long long v) : sql(std::to_string(v)) {}
  SqlValue(int v) : sql(std::to_string(v)) {}
  SqlValue(const char* text);  // null is NULL
  SqlValue(const std::string& text);
  SqlValue(std::nullptr_t) : sql("NULL") {}
  std::string sql;
};

class TestDb {
 public:
  // The database file, created when missing; schema (a null-ended list of
  // statements, such as the built-in one) runs before the first rows when
  // the file is new.
  explicit TestDb(std::string file, const char* const* schema = nullptr);
  // Writes what is not written yet; a failure then ends the test program.
  ~TestDb();
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  // Statements as they stand.
  TestDb& sql(const std::string& statements);
  // One row, its cells as SQL ("1, 'MAIN', NULL").
  TestDb& row(const std::string& table, const std::string& values);
  TestDb& row(const std::string& table, std::initializer_list<SqlValue> cells);

  // Runs what was added since the last write; throws std::runtime_error
  // with SQLite's message when a statement fails.
  void write();

 private:
  std::string file_;
  std::string pending_;
};

}  // namespace txm::testsupport
