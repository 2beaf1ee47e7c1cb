/*
 * Looks up a source file's T_filename in the open database, starting from the id as text and
 * replacing it when found.
 */
#include "model/file_names.h"

#include "model/globals.h"
#include "progdb/access.h"

namespace txm::model {

std::string file_name(int file) {
  std::string name = std::to_string(file);
  progdb::QueryResult r;
  if (progdb::db_is_open() && progdb::db_select("T_filename FROM files WHERE id = " + std::to_string(file), r) == 0 &&
      r.cell(0, 0))
    name = r.cell(0, 0);
  return name;
}

}  // namespace txm::model
