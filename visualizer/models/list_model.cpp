/*
 * Stores a list as rows of text cells, where a row may hold fewer cells than there are columns.
 * Appending goes through inserting, and cells are added when they are first set. The selection is
 * a flag in the row itself, so it moves and disappears with the row.
 */
#include "visualizer/models/list_model.h"

#include <algorithm>

namespace txm::vismodels {

void ListModel::AddColumn(const std::string& header, int width) { columns_.push_back({header, width}); }

int ListModel::InsertRow(int pos, const std::string& first, int item_data) {
  // The returned position is the one really used: with 3 rows, 10 becomes 3 and -1 becomes 0.
  // Later SetCell calls need this value.
  pos = std::clamp(pos, 0, rows());
  ListRow r;
  r.cells.push_back(first);
  r.item_data = item_data;
  rows_.insert(rows_.begin() + pos, std::move(r));
  return pos;
}

int ListModel::AppendRow(const std::string& first, int item_data) { return InsertRow(rows(), first, item_data); }

void ListModel::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= rows() || column < 0) return;
  std::vector<std::string>& cells = rows_[static_cast<size_t>(row)].cells;
  // Setting column 3 of a row with one cell grows it to four, leaving columns 1 and 2 empty.
  if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)] = text;
}

std::string ListModel::Cell(int row, int column) const {
  if (row < 0 || row >= rows() || column < 0) return {};
  const std::vector<std::string>& cells = rows_[static_cast<size_t>(row)].cells;
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
}

void ListModel::Destroy() {
  columns_.clear();
  rows_.clear();
  created_columns_ = 0;
  exists_ = false;
}

void ListModel::SetSelected(int row, bool selected) {
  if (row >= 0 && row < rows()) rows_[static_cast<size_t>(row)].selected = selected;
}

// A row out of range, such as -1, simply clears the selection.
void ListModel::SelectOnly(int row) {
  for (ListRow& r : rows_) r.selected = false;
  SetSelected(row, true);
}

std::vector<int> ListModel::SelectedRows() const {
  std::vector<int> out;
  for (int r = 0; r < rows(); ++r)
    if (rows_[static_cast<size_t>(r)].selected) out.push_back(r);
  return out;
}

void ListModel::DeleteSelectedRows() {
  // The remaining rows keep their order but move up, so indices taken from SelectedRows earlier no
  // longer fit.
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const ListRow& r) { return r.selected; }), rows_.end());
}

}  // namespace txm::vismodels
