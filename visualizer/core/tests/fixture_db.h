// Program databases for the readers' tests: the built-in schema plus rows
// given as SQL, and a sink that collects the readers' messages.
#pragma once

#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/schema.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"
#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"

namespace txm::viscore::tests {

// <base>.db in the current directory with every table of the schema, then
// the statements of sql.
inline void make_db(const std::string& base, const std::string& sql) {
  txm::testsupport::TestDb(base + ".db", txm::progdb::schema_statements).sql(sql).write();
}

// <base>.db with the rows of tests/fixtures/<name>.
inline void make_fixture_db(const std::string& base, const std::string& name) {
  make_db(base, txm::testsupport::read_file(std::string(TXM_TEST_SRC_DIR) + "/tests/fixtures/" + name));
}

// Collects the messages shown while it lives.
class Messages {
 public:
  Messages() {
    old_ = txm::viscore::set_message_sink([this](const std::string& m) { seen.push_back(m); });
  }
  ~Messages() { txm::viscore::set_message_sink(std::move(old_)); }
  std::vector<std::string> seen;

 private:
  txm::viscore::MessageSink old_;
};

}  // namespace txm::viscore::tests
