#include "visualizer/core/read_control.h"

#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"

namespace txm::viscore {

using namespace progdb;

int CReadControl::Open(const std::string& db_name) {
  int rc = open_database(db_name);
  VIS_CHECK(rc == 0);
  return rc;
}

int CReadControl::Close() {
  int rc = close_database();
  VIS_CHECK(rc == 0);
  return rc;
}

int CReadControl::ReadTable(const std::string& db_name, const std::string& table) {
  if (Open(db_name) == 0) {
    rows_ = table_.ReadTable(table);
  } else {
    table_.Clear();
    rows_ = 0;
  }
  Close();
  cursor_ = 0;
  return rows_ == 0 ? 1 : 0;
}

int CReadControl::GetFirstVersion(const std::string& /*table*/, int& version_id, int& cursor) const {
  // The main frame asks for versions only: the look-up is in pvers whatever
  // the name given.
  if (rows_ > 0) VIS_CHECK(table_.GetInt("pvers", "id", version_id, 0));
  cursor = cursor_;
  return rows_;
}

void CReadControl::Clear() { table_.Clear(); }

}  // namespace txm::viscore
