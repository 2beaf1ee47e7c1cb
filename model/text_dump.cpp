/*
 * Writes the database's tables into one text file and reads single tables back from it as query
 * results. Writing gathers the tables in one string and puts it out at the end. Each read loads
 * the whole file again, steps over the tables before the one wanted and splits its rows into
 * cells. The result only points into buffers shared by all reads, so the next table read or a
 * reset ends the use of an earlier result.
 */
#include "model/text_dump.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "model/globals.h"

namespace txm::model {

using namespace progdb;

namespace {

// The order in the file; reading finds a table by its name and does not depend on it.
const char* const dump_tables[] = {"comid",     "vars",      "classes", "classizes", "monoms",     "expressions",
                                   "postfix",   "linexpr",   "dims",    "loops",     "looptree",   "routines",
                                   "operators", "branches",  "usage",   "indexes",   "calls",      "arguments",
                                   "expr_usage", "io",       "depends", "userdir"};

bool first_read = true;

// The cells of the last table read from the dump.
std::vector<std::string> cell_texts;
// A null pointer stands for a NULL cell, which the empty string in cell_texts could not tell from
// an empty text.
std::vector<const char*> cell_ptrs;

}  // namespace

void reset_text_dump_state() {
  first_read = true;
  cell_texts.clear();
  cell_ptrs.clear();
}

void dump_table(const std::string& table, std::string& out) {
  QueryResult r;
  // A table that cannot be selected leaves not even its name line, so a later read reports it as
  // absent.
  if (db_select_all(table, r) != 0) return;
  out += table;
  out += "\n";
  for (int row = 0; row < r.rows; ++row) {
    for (int c = 0; c < r.columns; ++c) {
      const char* cell = r.cell(row, c);
      if (!cell) {
        out += "NULL ";
        continue;
      }
      out += "'";
      for (const char* p = cell; *p; ++p) {
        // The text it's is written as 'it''s', so a single quote can only be the end of a cell.
        if (*p == '\'') out += "'";
        out += *p;
      }
      out += "' ";
    }
    out += "\n";
  }
  out += "\n";
}

void dump_db_to_text() {
  std::string out;
  for (const char* t : dump_tables) dump_table(t, out);
  std::ofstream f(dump_file_name, std::ios::binary | std::ios::trunc);
  f << out;
}

namespace {

// Parses the rows of one table starting at pos (after its name line).
void parse_rows(const std::string& s, size_t pos, std::vector<std::string>& texts, std::vector<bool>& present,
                int& columns) {
  columns = 0;
  size_t n = s.size();
  while (pos < n) {
    char ch = s[pos];
    if (ch == '\n') {
      if (texts.empty()) return;  // a table without rows
      // The first row's end sets the column count. Each row must have as many cells, since the row
      // count is later found by division.
      if (columns == 0) columns = static_cast<int>(texts.size());
      ++pos;
      if (pos >= n || s[pos] == '\n') return;
      continue;
    }
    if (ch == '\'') {
      std::string text;
      ++pos;
      while (pos < n) {
        if (s[pos] == '\'') {
          if (pos + 1 < n && s[pos + 1] == '\'') {
            text += '\'';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        text += s[pos++];
      }
      texts.push_back(text);
      present.push_back(true);
    } else {
      static const char null_word[] = "NULL";
      // A wrong character is reported and passed over, but a line end is not, so a damaged word
      // cannot run into the next row.
      for (int k = 0; k < 4; ++k) {
        if (pos >= n || s[pos] != null_word[k]) std::printf("err input\n");
        if (pos < n && s[pos] != '\n') ++pos;
      }
      // The empty text keeps the cell's place in its row.
      texts.emplace_back();
      present.push_back(false);
    }
    if (pos >= n) return;
    if (s[pos] == ' ')
      ++pos;
    else if (s[pos] != '\n')
      std::printf("err input\n"), ++pos;
  }
}

}  // namespace

int read_dump_table(const std::string& table, QueryResult& result) {
  result = QueryResult{};
  std::ifstream f(dump_file_name, std::ios::binary);
  if (first_read) {
    std::printf("INPUT data from file\n");
    first_read = false;
  }
  if (!f) {
    std::printf("ERROR cannot read %s\n", dump_file_name);
    return 1;
  }
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

  // Tables follow one another; a name line starts the file and follows each
  // empty line that ends a table.
  size_t pos = 0;
  bool found = false;
  while (pos < s.size()) {
    size_t eol = s.find('\n', pos);
    if (eol == std::string::npos) eol = s.size();
    if (s.compare(pos, eol - pos, table) == 0 && eol - pos == table.size()) {
      pos = eol + 1;
      found = true;
      break;
    }
    // Step over this table: rows up to the empty line, quotes respected.
    pos = eol + 1;
    // A line end inside quotes belongs to the cell, so an empty line within a text does not end
    // the table.
    bool in_quote = false;
    while (pos < s.size()) {
      char ch = s[pos];
      if (in_quote) {
        if (ch == '\'') {
          if (pos + 1 < s.size() && s[pos + 1] == '\'')
            ++pos;
          else
            in_quote = false;
        }
        ++pos;
        continue;
      }
      if (ch == '\'') {
        in_quote = true;
        ++pos;
        continue;
      }
      // In a table without rows the line end before this one is that of the name line, so the
      // table ends at once.
      if (ch == '\n' && (pos == 0 || s[pos - 1] == '\n')) {
        ++pos;
        break;
      }
      ++pos;
    }
  }
  if (!found) {
    std::printf("ERROR No table %s in file\n", table.c_str());
    return 1;
  }

  std::vector<std::string> texts;
  std::vector<bool> present;
  int columns = 0;
  parse_rows(s, pos, texts, present, columns);
  cell_texts = std::move(texts);
  cell_ptrs.assign(cell_texts.size(), nullptr);
  // Pointers are taken only now that the strings have their final place; a short string holds its
  // characters in itself, and they would move with it.
  for (size_t i = 0; i < cell_texts.size(); ++i)
    if (present[i]) cell_ptrs[i] = cell_texts[i].c_str();
  // A table that is present but has no rows is a success with an empty result.
  if (columns == 0) return 0;
  result.columns = columns;
  // Six cells in three columns make two rows.
  result.rows = static_cast<int>(cell_texts.size()) / columns;
  result.cells = result.rows ? cell_ptrs.data() : nullptr;
  return 0;
}

}  // namespace txm::model
