// A report list without its window: column headers, rows of cells with the
// record index each row carries, and which rows are selected. The list bar
// fills these; the graphical shell draws them.
#pragma once

#include <string>
#include <vector>

namespace txm::vismodels {

struct ListColumn {
  std::string header;
  int width = 100;
};

struct ListRow {
  std::vector<std::string> cells;
  int item_data = 0;  // record index of the program-unit reader, 0 for none
  bool selected = false;
};

class ListModel {
 public:
  void AddColumn(const std::string& header, int width);
  const std::vector<ListColumn>& columns() const { return columns_; }
  // The column count recorded for sorting.
  int created_columns() const { return created_columns_; }
  void set_created_columns(int n) { created_columns_ = n; }
  // Whether the list has been created (its columns made).
  bool exists() const { return exists_; }
  void set_exists(bool exists) { exists_ = exists; }

  // Inserts a row at pos (clamped to the row count) with its first cell.
  int InsertRow(int pos, const std::string& first, int item_data);
  int AppendRow(const std::string& first, int item_data);
  void SetCell(int row, int column, const std::string& text);
  // Empty for a cell never set.
  std::string Cell(int row, int column) const;
  int rows() const { return static_cast<int>(rows_.size()); }
  const ListRow& row(int r) const { return rows_[static_cast<size_t>(r)]; }
  std::vector<ListRow>& mutable_rows() { return rows_; }

  void DeleteAllItems() { rows_.clear(); }
  // Columns and rows gone: the window was destroyed.
  void Destroy();

  void SetSelected(int row, bool selected);
  void SelectOnly(int row);
  std::vector<int> SelectedRows() const;
  // Removes the selected rows; nothing else changes.
  void DeleteSelectedRows();

 private:
  std::vector<ListColumn> columns_;
  std::vector<ListRow> rows_;
  int created_columns_ = 0;
  bool exists_ = false;
};

}  // namespace txm::vismodels
