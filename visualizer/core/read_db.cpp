/*
 * Gives typed access to one loaded table. One group of methods takes the table's name, checks it
 * against the loaded one and reports misuse; its FindNext searches share a cursor that moves past
 * each hit. The other group, Int, Text and FindRow, takes no table name, answers a missing column
 * or row with a fallback, and leaves the cursor alone, so its searches can be nested freely.
 */
#include "visualizer/core/read_db.h"

#include "visualizer/core/messages.h"

namespace txm::viscore {

using namespace progdb;

// A result of 0 can mean an empty table or no open database, the latter also reported as a failed
// check; -1 means memory ran out.
int CRead_db::ReadTable(const std::string& table) {
  switch (table_.load(table)) {
    case ColumnTable::Load::no_database:
      VIS_CHECK(false);
      return 0;
    case ColumnTable::Load::out_of_memory:
      show_message("Out of memory");
      return -1;
    case ColumnTable::Load::loaded:
      break;
  }
  return table_.rows();
}

void CRead_db::Clear() { table_.clear(); }

// Catches a caller that still names a table loaded earlier into the same reader.
bool CRead_db::named(const std::string& table) const { return VIS_CHECK(table == table_.name()); }

// On any failure out keeps its value, so a caller can preset a default. A missing column is
// silent, while a row out of range is reported.
int CRead_db::GetInt(const std::string& table, const std::string& column, int& out, int row) const {
  if (!named(table)) return 0;
  int c = table_.find_column(column);
  if (c < 0) return 0;
  if (!VIS_CHECK(row >= 0 && row < table_.rows())) return 0;
  out = table_.int_cell(c, row);
  return 1;
}

void CRead_db::GetElement3(const std::string& table, const std::string& column, std::string& out, int row) const {
  if (!named(table)) return;
  int c = table_.find_column(column);
  // A column that holds no text is treated like a missing one: out stays as it was.
  if (c < 0 || !table_.holds_text(c)) return;
  if (!VIS_CHECK(row >= 0 && row < table_.rows())) return;
  out = table_.text_cell(c, row);
}

void CRead_db::GetAllArray2(const std::string& table, const std::string& column, const int*& out) const {
  if (!named(table)) return;
  int c = table_.find_column(column);
  if (c >= 0) out = table_.int_column(c);
}

int CRead_db::find_next(const std::string& table, const std::string& key_column, int key) const {
  if (table_.rows() == 0) return -1;  // nothing loaded: nothing to find
  if (!named(table)) return -1;
  int c = table_.find_column(key_column);
  if (!VIS_CHECK(c >= 0)) return -1;
  // A cursor equal to the row count is valid and means the search is exhausted: with 3 rows, a hit
  // in row 2 sets it to 3 and the loop below does not run.
  if (!VIS_CHECK(cursor_ >= 0 && cursor_ <= table_.rows())) return -1;
  for (int r = cursor_; r < table_.rows(); ++r)
    if (table_.int_cell(c, r) == key) return r;
  return -1;
}

// Repeated calls with the same key walk through its rows. The cursor moves only on success, so a
// miss leaves it in place.
int CRead_db::FindNextInt(const std::string& table, const std::string& key_column, int key,
                          const std::string& value_column, int& out, int& out_row) {
  int r = find_next(table, key_column, key);
  if (r < 0) return 0;
  int c = table_.find_column(value_column);
  if (!VIS_CHECK(c >= 0)) return 0;
  out = table_.int_cell(c, r);
  out_row = r;
  cursor_ = r + 1;
  return 1;
}

int CRead_db::FindNextText(const std::string& table, const std::string& key_column, int key,
                           const std::string& text_column, std::string& out, int& out_row) {
  int r = find_next(table, key_column, key);
  if (r < 0) return 0;
  int c = table_.find_column(text_column);
  std::string text;
  if (c >= 0 && table_.holds_text(c)) text = table_.text_cell(c, r);
  // An empty text is reported but still counts as a hit: out becomes empty and the cursor moves
  // on, so the caller's walk does not stall on this row.
  VIS_CHECK(!text.empty());
  out = text;
  out_row = r;
  cursor_ = r + 1;
  return 1;
}

int CRead_db::Int(const std::string& column, int row, int fallback) const {
  int c = table_.find_column(column);
  // Row -1 from a failed FindRow is accepted here and gives the fallback, so the two calls can be
  // chained without a test between them.
  if (c < 0 || row < 0 || row >= table_.rows()) return fallback;
  return table_.int_cell(c, row);
}

std::string CRead_db::Text(const std::string& column, int row) const {
  int c = table_.find_column(column);
  if (c < 0 || row < 0 || row >= table_.rows() || !table_.holds_text(c)) return std::string();
  return table_.text_cell(c, row);
}

// Passing the last hit plus one as start gives the next match, and -1 ends such a loop. Matching 5
// in the keys 5, 7, 5 gives rows 0 and 2, then -1.
int CRead_db::FindRow(const std::string& key_column, int key, int start) const {
  int c = table_.find_column(key_column);
  if (c < 0) return -1;
  for (int r = start < 0 ? 0 : start; r < table_.rows(); ++r)
    if (table_.int_cell(c, r) == key) return r;
  return -1;
}

}  // namespace txm::viscore
