#include "generator/read_db.h"

#include <new>

#include "generator/cg_exception.h"
#include "progdb/access.h"
#include "progdb/cells.h"

namespace txm::gen {

namespace {

char kind_of(const std::string& name) {
  if (name.compare(0, 2, "T_") == 0) return 't';
  if (name.compare(0, 2, "F_") == 0) return 'f';
  return 'i';
}

}  // namespace

int CRead_db::ReadTable(const std::string& table) {
  QueryResult result;
  if (db_select_all(table, result) != 0) throw CGException("CRead_db::Data base table error\n");
  if (result.rows == 0 && result.columns == 0) throw CGException("CRead_db::Table is empty ", table);

  table_name_ = table;
  rows_ = result.rows;
  columns_ = result.columns;
  const size_t cells = static_cast<size_t>(rows_) * columns_;
  try {
    column_names_.assign(static_cast<size_t>(columns_), std::string());
    column_kinds_.assign(static_cast<size_t>(columns_), 'i');
    text_cells_.assign(cells, std::string());
    int_cells_.assign(cells, -1);
    float_cells_.assign(cells, -1.0f);
  } catch (const std::bad_alloc&) {
    throw CGException("CRead_db::Out of memory");
  }

  for (int c = 0; c < columns_; ++c) {
    const char* name = result.table[c];
    column_names_[c] = name ? name : "";
    column_kinds_[c] = kind_of(column_names_[c]);
  }
  for (int c = 0; c < columns_; ++c) {
    for (int r = 0; r < rows_; ++r) {
      const char* cell = result.cell(r, c);
      if (!cell) continue;
      if (column_kinds_[c] == 'i')
        int_cells_[index(c, r)] = cell_int(cell, -1);
      else if (column_kinds_[c] == 't')
        text_cells_[index(c, r)] = cell;
    }
  }
  return columns_;
}

int CRead_db::find_column(const std::string& column) const {
  for (size_t c = 0; c < column_names_.size(); ++c)
    if (column_names_[c] == column) return static_cast<int>(c);
  return -1;
}

int CRead_db::GetAllArray2(const std::string& table, const std::string& column, const int*& out) const {
  if (table != table_name_) throw CGException("CReadDB::GetAllArray2 incorrect table name ", table);
  int c = find_column(column);
  if (c < 0) return 0;
  out = rows_ ? &int_cells_[index(c, 0)] : nullptr;
  return rows_;
}

const char* CRead_db::GetElement3(const std::string& table, const std::string& column, int row) const {
  if (table != table_name_) throw CGException("CReadDB::GetElement3 incorrect table name ", table);
  if (row < 0 || row >= rows_) throw CGException("CReadDB::GetElement3 incorrect index ", row);
  for (size_t c = 0; c < column_names_.size(); ++c)
    if (column_kinds_[c] == 't' && column_names_[c] == column)
      return text_cells_[index(static_cast<int>(c), row)].c_str();
  return nullptr;
}

int CRead_db::IsEmpty() {
  QueryResult result;
  if (db_select_all("pdir", result) != 0) throw CGException("CRead_db::Data base table error\n");
  // The counts replace those of a loaded table, so its cells go with them.
  table_name_.clear();
  text_cells_.clear();
  int_cells_.clear();
  float_cells_.clear();
  column_names_.clear();
  column_kinds_.clear();
  rows_ = result.rows;
  columns_ = result.columns;
  return rows_ == 0 && columns_ == 0 ? 1 : 0;
}

}  // namespace txm::gen
