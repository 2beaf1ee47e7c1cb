/*
 * Keeps the last id given out per table in a map, so a table whose largest id is 7 gives 8, then
 * 9.
 */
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
    it = largest_ids.emplace(table, db_max_id(table)).first;
  }
  return static_cast<int>(++it->second);
}

void reset_row_ids() { largest_ids.clear(); }

}  // namespace txm::model
