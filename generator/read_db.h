// The generator's face of the shared in-memory table: every failure is
// raised as the generator's exception, an empty table included.
#pragma once

#include <string>

#include "progdb/column_table.h"

namespace txm::generator {

class CRead_db {
 public:
  CRead_db() = default;

  // Loads the whole table; returns the number of columns. An empty or
  // missing table raises.
  int ReadTable(const std::string& table);
  // Points out at the integer cells of the first column of that name and
  // returns the row count; 0 (out untouched) when there is no such column.
  int GetAllArray2(const std::string& table, const std::string& column, const int*& out) const;
  // The text of a row in the first "T_" column of that name; null when the
  // table has no such column. A NULL cell reads as the empty text.
  const char* GetElement3(const std::string& table, const std::string& column, int row) const;
  // 1 when pdir has no rows (also when it is missing), else 0. Drops a
  // loaded table and keeps pdir's counts.
  int IsEmpty();

  int rows() const { return table_.rows(); }
  int columns() const { return table_.columns(); }

 private:
  // Floating cells are never read here: only "T_" columns keep texts.
  progdb::ColumnTable table_{progdb::ColumnTableForm{false}};
};

}  // namespace txm::generator
