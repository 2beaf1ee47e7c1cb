// Reading and building database files with SQLite itself, apart from the
// access layer under test.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace txm::testsupport {

using Cell = std::optional<std::string>;  // nullopt for NULL
using Row = std::vector<Cell>;

// Every row of the query on the file, opened read-only. Throws
// std::runtime_error when the file cannot be opened or the query fails.
std::vector<Row> query_rows(const std::string& db_file, const std::string& sql);

// The rows as texts, cells joined by sep and NULL written as null_text.
std::vector<std::string> query_lines(const std::string& db_file, const std::string& sql,
                                     const std::string& null_text = "NULL", const std::string& sep = "|");
// Every row of every table as query_lines gives them, table by table in
// order of name, each after a line "table <name>".
std::vector<std::string> all_rows(const std::string& db_file);

// Runs the script on the file, creating it when missing. Throws
// std::runtime_error with SQLite's message when a statement fails.
void build_db(const std::string& db_file, const std::string& sql);

// The number of rows of the table, read over a connection that may write:
// a journal that a killed writer left is rolled back first.
long long count_rows(const std::string& db_file, const std::string& table);
// count_rows of every table of the file, by table name.
std::map<std::string, long long> count_all_rows(const std::string& db_file);

// A second connection in the middle of a transaction while it lives, begun
// by the statements given.
class HeldTransaction {
 public:
  HeldTransaction(const std::string& db_file, const char* begin);
  ~HeldTransaction();
  HeldTransaction(const HeldTransaction&) = delete;
  HeldTransaction& operator=(const HeldTransaction&) = delete;

 private:
  void* db_ = nullptr;
};

// Holding the database's write lock, as another program in the middle of
// its writes would.
class WriteLock : public HeldTransaction {
 public:
  explicit WriteLock(const std::string& db_file) : HeldTransaction(db_file, "BEGIN IMMEDIATE;") {}
};

// In the middle of a read: another program may write meanwhile but cannot
// commit.
class ReadLock : public HeldTransaction {
 public:
  explicit ReadLock(const std::string& db_file)
      : HeldTransaction(db_file, "BEGIN; SELECT count(*) FROM sqlite_master;") {}
};

}  // namespace txm::testsupport
