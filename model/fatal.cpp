#include "model/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "progdb/access.h"

namespace txm::model {

void fatal_error(const std::string& message) {
  std::printf("%s", message.c_str());
  std::fflush(stdout);
  progdb::db_run_abandon();  // a stopped run leaves the database as it was
  std::exit(1);
}

}  // namespace txm::model
