// The graphical program's face of the shared in-memory table: empty and
// missing tables load as empty, look-ups leave their outputs untouched when
// a column is absent, and a find-next cursor walks the rows of one key.
#pragma once

#include <string>

#include "progdb/column_table.h"

namespace txm::viscore {

class CRead_db {
 public:
  CRead_db() = default;

  // Loads the whole table from the open database; the row count, or -1
  // when storage runs out ("Out of memory" is shown).
  int ReadTable(const std::string& table);
  // Frees the cells and forgets the name; the counts stay.
  void Clear();

  // 1 with the cell (-1 for NULL and in a text column); 0, out untouched,
  // when the column is absent.
  int GetInt(const std::string& table, const std::string& column, int& out, int row) const;
  // The text of a "T_" or "F_" column; out untouched for any other.
  void GetElement3(const std::string& table, const std::string& column, std::string& out, int row) const;
  // The column's rowCount integer cells; out untouched when absent.
  void GetAllArray2(const std::string& table, const std::string& column, const int*& out) const;

  void Rewind() { cursor_ = 0; }
  void SetCursorAfter(int row) { cursor_ = row + 1; }
  // From the cursor on, the first row whose key cell is key: the value
  // column's cell and the row into the outs, the cursor after it, 1.
  // 0 and nothing changed when no row matches.
  int FindNextInt(const std::string& table, const std::string& key_column, int key, const std::string& value_column,
                  int& out, int& out_row);
  int FindNextText(const std::string& table, const std::string& key_column, int key, const std::string& text_column,
                   std::string& out, int& out_row);

  const std::string& name() const { return table_.name(); }
  int rows() const { return table_.rows(); }
  int columns() const { return table_.columns(); }
  int cursor() const { return cursor_; }

  // Shorthands for the readers' look-ups by the loaded table's own name.
  // The integer cell, fallback when the column or row is absent.
  int Int(const std::string& column, int row, int fallback = -1) const;
  // The text cell, empty when the column or row is absent.
  std::string Text(const std::string& column, int row) const;
  // First row whose key column holds key, from row start on; -1 when none.
  int FindRow(const std::string& key_column, int key, int start = 0) const;

 private:
  bool named(const std::string& table) const;
  // The key column's row from the cursor on, -1 when none.
  int find_next(const std::string& table, const std::string& key_column, int key) const;

  progdb::ColumnTable table_{progdb::ColumnTableForm{true}};
  int cursor_ = 0;
};

}  // namespace txm::viscore
