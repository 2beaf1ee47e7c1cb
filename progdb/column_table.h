// One database table held in memory column by column, its columns found by
// the names that the query returns. The generator and the graphical program
// both keep their tables in this form; what tells their forms apart is the
// ColumnTableForm below and nothing else.
#pragma once

#include <string>
#include <vector>

namespace txm::progdb {

struct ColumnTableForm {
  // The graphical program keeps the stored text of "F_" columns and hands
  // it out unconverted; the generator keeps texts of "T_" columns only.
  bool floating_as_text = true;
};

class ColumnTable {
 public:
  enum class Load { loaded, no_database, out_of_memory };

  explicit ColumnTable(ColumnTableForm form = ColumnTableForm{}) : form_(form) {}

  // Reads the whole table with one query on the open database. A missing
  // table and a table without rows both load as 0 rows and 0 columns.
  Load load(const std::string& table);
  // Frees the cells, names and kinds and forgets the table's name; the
  // counts stay until the next load.
  void clear();

  const std::string& name() const { return name_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // First column of that name, -1 when absent.
  int find_column(const std::string& column) const;
  const std::string& column_name(int column) const { return names_[static_cast<size_t>(column)]; }
  // 't' for a name beginning "T_", 'f' for "F_", 'i' for any other.
  char kind(int column) const { return kinds_[static_cast<size_t>(column)]; }
  // Whether the column's cells are kept as texts in this form.
  bool holds_text(int column) const;

  // The rows() integer cells of a column in row order; null without rows.
  // -1 for NULL and for every cell of a text column.
  const int* int_column(int column) const;
  int int_cell(int column, int row) const { return ints_[index(column, row)]; }
  // Empty for NULL and for the cells of a column that holds no texts.
  const std::string& text_cell(int column, int row) const { return texts_[index(column, row)]; }

  static char kind_of(const std::string& column_name);

 private:
  size_t index(int column, int row) const {
    return static_cast<size_t>(column) * static_cast<size_t>(rows_) + static_cast<size_t>(row);
  }

  ColumnTableForm form_;
  std::string name_;
  int rows_ = 0;
  int columns_ = 0;
  // Column by column: row r of column c at c * rows + r.
  std::vector<std::string> texts_;
  std::vector<int> ints_;
  std::vector<std::string> names_;
  std::vector<char> kinds_;
};

}  // namespace txm::progdb
