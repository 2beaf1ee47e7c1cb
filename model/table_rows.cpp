#include "model/table_rows.h"

#include "model/read_table.h"
#include "progdb/cells.h"

namespace txm::model {

using namespace progdb;

TableRows::TableRows(const QueryResult& q) : rows(q.rows), columns(q.columns) {
  size_t n = static_cast<size_t>(q.rows) * static_cast<size_t>(q.columns);
  texts.resize(n);
  present.resize(n);
  for (int r = 0; r < q.rows; ++r)
    for (int c = 0; c < q.columns; ++c) {
      const char* v = q.cell(r, c);
      size_t i = static_cast<size_t>(r) * static_cast<size_t>(q.columns) + static_cast<size_t>(c);
      present[i] = v != nullptr;
      if (v) texts[i] = v;
    }
}

const char* TableRows::cell(int r, int c) const {
  if (r < 0 || c < 0 || r >= rows || c >= columns) return nullptr;
  size_t i = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
  return present[i] ? texts[i].c_str() : nullptr;
}

int TableRows::as_int(int r, int c, int fallback) const { return cell_int(cell(r, c), fallback); }

TableRows read_rows(const std::string& table) {
  QueryResult q;
  read_table(table, q);
  return TableRows(q);
}

TableRows read_rows_cols(const std::string& table, int expected) {
  QueryResult q;
  read_table_cols(table, expected, q);
  return TableRows(q);
}

}  // namespace txm::model
