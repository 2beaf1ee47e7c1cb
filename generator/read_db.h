// One database table held in memory column by column, its columns found by
// name. Integer columns are converted once; text columns keep their texts.
#pragma once

#include <string>
#include <vector>

namespace txm::gen {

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
  // 1 when pdir has no rows (also when it is missing), else 0.
  int IsEmpty();

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int find_column(const std::string& column) const;
  size_t index(int column, int row) const { return static_cast<size_t>(column) * rows_ + row; }

  std::string table_name_;
  int rows_ = 0;
  int columns_ = 0;
  // Column by column: row r of column c at c * rows + r.
  std::vector<std::string> text_cells_;
  std::vector<int> int_cells_;
  std::vector<float> float_cells_;
  std::vector<std::string> column_names_;
  std::vector<char> column_kinds_;  // 't' text, 'f' floating, 'i' integer
};

}  // namespace txm::gen
