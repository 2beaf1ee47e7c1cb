/*
 * Copies a table out of a query result into strings the returned value owns, so the cells outlive
 * the query. They lie row after row, with a parallel flag that keeps NULL apart from empty text.
 */
#include "analyser/table_rows.h"

#include "model/read_table.h"
#include "progdb/cells.h"

namespace txm {

// A NULL cell and a position outside the table both give nullptr. With 3 columns, row 2 column 1
// is index 7.
const char* TableRows::cell(int r, int c) const {
  if (r < 0 || c < 0 || r >= rows || c >= columns) return nullptr;
  size_t i = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
  return present[i] ? texts[i].c_str() : nullptr;
}

int TableRows::as_int(int r, int c, int fallback) const { return cell_int(cell(r, c), fallback); }

TableRows read_rows(const std::string& table) {
  TableRows t;
  QueryResult q;
  read_table(table, q);
  t.rows = q.rows;
  t.columns = q.columns;
  size_t n = static_cast<size_t>(q.rows) * static_cast<size_t>(q.columns);
  t.texts.resize(n);
  t.present.resize(n);
  for (int r = 0; r < q.rows; ++r)
    for (int c = 0; c < q.columns; ++c) {
      const char* v = q.cell(r, c);
      size_t i = static_cast<size_t>(r) * static_cast<size_t>(q.columns) + static_cast<size_t>(c);
      t.present[i] = v != nullptr;
      if (v) t.texts[i] = v;
    }
  return t;
}

}  // namespace txm
