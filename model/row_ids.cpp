#include "model/row_ids.h"

#include <map>

#include "model/globals.h"
#include "progdb/access.h"

namespace txm::model {

using namespace progdb;

namespace {
std::map<std::string, long> largest_ids;
}

int next_row_id(const std::string& table) {
  auto it = largest_ids.find(table);
  if (it == largest_ids.end()) {
    bool was_open = db_is_open();
    if (!was_open) db_open(prog_name);
    long largest = db_max_id(table);
    if (!was_open) db_close();
    it = largest_ids.emplace(table, largest).first;
  }
  return static_cast<int>(++it->second);
}

void reset_row_ids() { largest_ids.clear(); }

}  // namespace txm::model
