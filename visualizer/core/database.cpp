#include "visualizer/core/database.h"

#include "progdb/access.h"

namespace txm::viscore {

using namespace progdb;

int open_database(const std::string& base_name) {
  DbOptions options;
  options.debug_prints = true;
  db_set_options(options);
  return db_open(base_name);
}

int close_database() { return db_close(); }

}  // namespace txm::viscore
