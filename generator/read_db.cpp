/*
 * Loads one database table at a time into a column table and answers cell lookups from it, turning
 * load failures into exceptions. ReadTable or IsEmpty fills the held table. The lookups then name
 * the table again and raise if it isn't the one held, so cells of another table can't be read by
 * mistake.
 */
#include "generator/read_db.h"

#include "generator/cg_exception.h"

namespace txm::generator {

using namespace progdb;

namespace {

void load_or_raise(ColumnTable& table, const std::string& name) {
  switch (table.load(name)) {
    case ColumnTable::Load::no_database:
      throw CGException("CRead_db::Data base table error\n");
    case ColumnTable::Load::out_of_memory:
      throw CGException("CRead_db::Out of memory");
    case ColumnTable::Load::loaded:
      break;
  }
}

}  // namespace

int CRead_db::ReadTable(const std::string& table) {
  load_or_raise(table_, table);
  if (table_.rows() == 0 && table_.columns() == 0) throw CGException("CRead_db::Table is empty ", table);
  return table_.columns();
}

int CRead_db::GetAllArray2(const std::string& table, const std::string& column, const int*& out) const {
  if (table != table_.name()) throw CGException("CReadDB::GetAllArray2 incorrect table name ", table);
  int c = table_.find_column(column);
  if (c < 0) return 0;
  out = table_.int_column(c);
  return table_.rows();
}

const char* CRead_db::GetElement3(const std::string& table, const std::string& column, int row) const {
  if (table != table_.name()) throw CGException("CReadDB::GetElement3 incorrect table name ", table);
  if (row < 0 || row >= table_.rows()) throw CGException("CReadDB::GetElement3 incorrect index ", row);
  // The scan skips an integer or floating column of the same name, so a match further right that
  // holds text is still found.
  for (int c = 0; c < table_.columns(); ++c)
    if (table_.kind(c) == 't' && table_.column_name(c) == column) return table_.text_cell(c, row).c_str();
  return nullptr;
}

int CRead_db::IsEmpty() {
  load_or_raise(table_, "pdir");
  // The row and column counts outlive clear(), so the test below still sees what the load found.
  table_.clear();
  return table_.rows() == 0 && table_.columns() == 0 ? 1 : 0;
}

}  // namespace txm::generator
