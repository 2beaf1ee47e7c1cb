/*
 * Collects SQL text in pending_ and hands it to build_db as one script. The constructor queues the
 * schema, both row forms end in sql(), and write() runs the queue, at the latest from the
 * destructor.
 */
#include "testsupport/test_db.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

#include "testsupport/db_query.h"

namespace txm::testsupport {

namespace {

// Doubles each single quote, as SQL asks: it's becomes 'it''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

SqlValue::SqlValue(const char* text) : sql(text ? quoted(text) : std::string("NULL")) {}
SqlValue::SqlValue(const std::string& text) : sql(quoted(text)) {}

TestDb::TestDb(std::string file, const char* const* schema) : file_(std::move(file)) {
  if (std::filesystem::exists(file_)) return;  // as the access layer: the schema comes with a new file
  for (int i = 0; schema && schema[i]; ++i) pending_ += std::string(schema[i]) + "\n";
}

TestDb::~TestDb() {
  try {
    write();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test database: %s\n", e.what());
    std::abort();
  }
}

TestDb& TestDb::sql(const std::string& statements) {
  pending_ += statements + "\n";
  return *this;
}

TestDb& TestDb::row(const std::string& table, const std::string& values) {
  return sql("INSERT INTO " + table + " VALUES (" + values + ");");
}

TestDb& TestDb::row(const std::string& table, std::initializer_list<SqlValue> cells) {
  std::string values;
  for (const SqlValue& c : cells) values += (values.empty() ? "" : ", ") + c.sql;
  return row(table, values);
}

void TestDb::write() {
  if (pending_.empty()) return;
  std::string script = "BEGIN;\n" + pending_ + "COMMIT;\n";
  // Cleared before the run, so a script that fails is not tried again by the destructor, which
  // would abort. The failed transaction is rolled back when build_db closes its connection.
  pending_.clear();
  build_db(file_, script);
}

}  // namespace txm::testsupport
