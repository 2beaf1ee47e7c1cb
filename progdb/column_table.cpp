/*
 * Loads a whole table through db_select_all and copies its cells into column-wise arrays, so the
 * data outlives the query result. The column's name decides its kind, and the kind decides which
 * array receives the cell. Both arrays are sized for the full table, so one index serves either of
 * them and the cells not kept there hold a default.
 */
#include "progdb/column_table.h"

#include <new>

#include "progdb/access.h"
#include "progdb/cells.h"

namespace txm::progdb {

// "T_ident" gives 't', "F_time" gives 'f'; "line" and a lone "T" give 'i'.
char ColumnTable::kind_of(const std::string& column_name) {
  if (column_name.size() >= 2 && column_name[1] == '_') {
    if (column_name[0] == 'T') return 't';
    if (column_name[0] == 'F') return 'f';
  }
  return 'i';
}

ColumnTable::Load ColumnTable::load(const std::string& table) {
  clear();
  QueryResult result;
  if (db_select_all(table, result) != 0) {
    // clear() leaves the counts alone, so they are zeroed here to match the emptied arrays.
    rows_ = columns_ = 0;
    return Load::no_database;
  }
  name_ = table;
  rows_ = result.rows;
  columns_ = result.columns;
  const size_t cells = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
  try {
    kinds_.assign(static_cast<size_t>(columns_), 'i');
    texts_.assign(cells, std::string());
    // This prefill is what NULL cells and non-integer columns read as later, since the copy loop
    // skips them.
    ints_.assign(cells, -1);
    names_.assign(static_cast<size_t>(columns_), std::string());
  } catch (const std::bad_alloc&) {
    clear();
    rows_ = columns_ = 0;
    return Load::out_of_memory;
  }
  for (int c = 0; c < columns_; ++c) {
    names_[static_cast<size_t>(c)] = cell_text(result.table[c]);
    kinds_[static_cast<size_t>(c)] = kind_of(names_[static_cast<size_t>(c)]);
  }
  for (int c = 0; c < columns_; ++c) {
    const bool text = holds_text(c);
    const bool integer = kind(c) == 'i';
    for (int r = 0; r < rows_; ++r) {
      const char* cell = result.cell(r, c);
      if (!cell) continue;
      // With floating_as_text off, an 'f' cell matches neither branch and stays -1 and empty.
      if (integer)
        ints_[index(c, r)] = cell_int(cell, -1);
      else if (text)
        texts_[index(c, r)] = cell;
    }
  }
  return Load::loaded;
}

void ColumnTable::clear() {
  name_.clear();
  texts_.clear();
  ints_.clear();
  names_.clear();
  kinds_.clear();
}

int ColumnTable::find_column(const std::string& column) const {
  for (size_t c = 0; c < names_.size(); ++c)
    if (names_[c] == column) return static_cast<int>(c);
  return -1;
}

bool ColumnTable::holds_text(int column) const {
  char k = kind(column);
  return k == 't' || (k == 'f' && form_.floating_as_text);
}

const int* ColumnTable::int_column(int column) const {
  // After clear() the row count may still be positive while the array is empty, so both are
  // tested.
  if (rows_ == 0 || ints_.empty()) return nullptr;
  return &ints_[index(column, 0)];
}

}  // namespace txm::progdb
