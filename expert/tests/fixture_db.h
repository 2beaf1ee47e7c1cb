// The expert's test databases: the built-in schema and the rows of an SQL
// script.
#pragma once

#include <stdexcept>
#include <string>

#include "progdb/schema.h"
#include "testsupport/files.h"
#include "testsupport/test_db.h"

namespace txm::expert::tests {

// A new database base.db with the schema and the rows of the script.
inline bool make_db(const std::string& base, const std::string& sql) {
  try {
    testsupport::TestDb(base + ".db", progdb::schema_statements).sql(sql).write();
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

inline std::string fixture_sql() { return testsupport::read_file(std::string(TXM_TEST_SRC_DIR) + "/fixture.sql"); }

}  // namespace txm::expert::tests
