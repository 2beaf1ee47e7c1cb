#include "visualizer/core/database.h"

#include "progdb/access.h"
#include "progdb/file_probe.h"

namespace txm::viscore {

using namespace progdb;

int open_database(const std::string& base_name) {
  DbOptions options;
  options.debug_prints = true;
  db_set_options(options);
  return db_open(base_name);
}

int close_database() { return db_close(); }

std::string program_database_problem(const std::string& file) {
  if (!file_readable(file)) return std::string();
  // The trees are built from these two; every reader's table is in the schema with them.
  return database_file_problem(file, {"files", "routines"});
}

}  // namespace txm::viscore
