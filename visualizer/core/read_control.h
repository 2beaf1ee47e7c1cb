// Whether the database already holds parallel versions, how many and which
// comes first: what the main frame needs to enable its commands.
#pragma once

#include <string>

#include "visualizer/core/read_db.h"

namespace txm::viscore {

class CReadControl {
 public:
  int Open(const std::string& db_name);
  int Close();
  // Loads the table of <db_name>.db and closes the database again; 1 when
  // the table has no rows or does not exist, else 0.
  int ReadTable(const std::string& db_name, const std::string& table);
  // The id of the first pvers row (out untouched without rows) and the
  // cursor; returns the row count.
  int GetFirstVersion(const std::string& table, int& version_id, int& cursor) const;
  void Clear();

 private:
  CRead_db table_;
  int rows_ = 0;
  int cursor_ = 0;
};

}  // namespace txm::viscore
