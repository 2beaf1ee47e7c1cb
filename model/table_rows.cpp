/*
 * Turns a query result into a table that owns its text, either by copying the cells or by taking
 * over the database layer's storage. Both ways end in one text block and a list of offsets into
 * it, which cell() reads row by row. Offsets, unlike pointers, stay right when the block moves.
 */
#include "model/table_rows.h"

#include <cstring>

#include "model/read_table.h"
#include "model/text_dump.h"
#include "progdb/cells.h"

namespace txm::model {

using namespace progdb;

// The first pass only adds up the lengths, each with its NUL, so the appends below need no
// regrowth.
TableRows::TableRows(const QueryResult& q) : rows(q.rows), columns(q.columns) {
  size_t bytes = 0;
  for (int r = 0; r < q.rows; ++r)
    for (int c = 0; c < q.columns; ++c)
      if (const char* v = q.cell(r, c)) bytes += std::strlen(v) + 1;
  texts_.reserve(bytes);
  starts_.reserve(static_cast<size_t>(q.rows) * static_cast<size_t>(q.columns));
  for (int r = 0; r < q.rows; ++r)
    for (int c = 0; c < q.columns; ++c) {
      const char* v = q.cell(r, c);
      // The offset is taken before the append: after a first cell "ab" the next one starts at 3.
      starts_.push_back(v ? static_cast<long>(texts_.size()) : -1);
      if (v) texts_.append(v, std::strlen(v) + 1);
    }
}

TableRows TableRows::taken_from_layer(const QueryResult& q) {
  TableRows t;
  if (q.rows <= 0 || q.columns <= 0 || !q.cells) return t;
  db_take_result(t.texts_, t.starts_);
  t.first_ = static_cast<size_t>(q.cells - q.table);
  t.rows = q.rows;
  t.columns = q.columns;
  return t;
}

const char* TableRows::cell(int r, int c) const {
  if (r < 0 || c < 0 || r >= rows || c >= columns) return nullptr;
  // With 3 columns and a header of 3 cells, cell(1, 2) is entry 3 + 1 * 3 + 2 = 8.
  size_t i = first_ + static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
  return starts_[i] < 0 ? nullptr : texts_.data() + starts_[i];
}

int TableRows::as_int(int r, int c, int fallback) const { return cell_int(cell(r, c), fallback); }

namespace {

// A table read from the database takes the layer's storage over; one read
// from the text dump is copied.
TableRows owned(const QueryResult& q) { return text_dump_mode() ? TableRows(q) : TableRows::taken_from_layer(q); }

}  // namespace

TableRows read_rows(const std::string& table) {
  QueryResult q;
  read_table(table, q);
  return owned(q);
}

TableRows read_rows_cols(const std::string& table, int expected) {
  QueryResult q;
  read_table_cols(table, expected, q);
  return owned(q);
}

}  // namespace txm::model
