// Builds the test databases from SQL text with the access layer.
#pragma once

#include <string>

#include "model/globals.h"
#include "progdb/access.h"
#include "testsupport/files.h"

namespace txm::expert::tests {

// A new database base.db with the schema and the rows of the script.
inline bool make_db(const std::string& base, const std::string& sql) {
  if (progdb::db_open(base) != 0) return false;
  int rc = progdb::db_exec_raw(sql);
  progdb::db_close();
  return rc == 0;
}

inline std::string fixture_sql() { return testsupport::read_file(std::string(TXM_TEST_SRC_DIR) + "/fixture.sql"); }

}  // namespace txm::expert::tests
