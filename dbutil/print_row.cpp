/*
 * Writes one result row to p.out in the layout that p.mode selects. print_row picks the printer,
 * and p.cnt counts the rows of the current result: at 0 a printer may write the header or fix the
 * column widths, so the caller sets it to 0 before a new result. Insert mode also needs
 * p.insert_table, which set_insert_table must have filled beforehand.
 */
#include "dbutil/print_row.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "dbutil/literal.h"

namespace txm::dbutil {

namespace {

const std::string& shown(const ShellState& p, const ResultCell& cell) {
  return cell.type == SQLITE_NULL ? p.null_text : cell.text;
}

int text_width(const std::string& text) { return static_cast<int>(std::strlen(text.c_str())); }

void print_line_mode(ShellState& p, const ResultRow& row) {
  // Names are right-aligned to the longest one, at least 5 wide, so the equal signs line up.
  int w = 5;
  for (const std::string& name : row.names) w = std::max(w, text_width(name));
  if (p.cnt++ > 0) std::fputc('\n', p.out);
  for (size_t i = 0; i < row.size(); ++i) {
    std::fprintf(p.out, "%*s = %s\n", w, row.names[i].c_str(), shown(p, row.cells[i]).c_str());
  }
}

// Widths are settled on the first row and kept in p.actual_width for the later ones, so a longer
// value further down is cut, not fitted.
void print_column_mode(ShellState& p, const ResultRow& row) {
  size_t n = row.size();
  if (p.cnt++ == 0) {
    for (size_t i = 0; i < n; ++i) {
      int w = 10;
      if (i < kColumnWidthCount) {
        w = p.col_width[i];
        // Zero or less asks for an automatic width: name "id" and first value "a long name" give
        // max(10, 2, 11) = 11.
        if (w <= 0) {
          w = std::max(10, text_width(row.names[i]));
          w = std::max(w, text_width(shown(p, row.cells[i])));
        }
        p.actual_width[i] = w;
      }
      if (p.show_header) {
        // The width is passed twice: the first pads short text, the second cuts long text.
        std::fprintf(p.out, "%-*.*s%s", w, w, row.names[i].c_str(), i == n - 1 ? "\n" : "  ");
      }
    }
    if (p.show_header) {
      for (size_t i = 0; i < n; ++i) {
        int w = i < kColumnWidthCount ? p.actual_width[i] : 10;
        std::string rule(static_cast<size_t>(std::max(w, 0)), '-');
        std::fprintf(p.out, "%-*.*s%s", w, w, rule.c_str(), i == n - 1 ? "\n" : "  ");
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    int w = i < kColumnWidthCount ? p.actual_width[i] : 10;
    std::fprintf(p.out, "%-*.*s%s", w, w, shown(p, row.cells[i]).c_str(), i == n - 1 ? "\n" : "  ");
  }
}

void print_list_mode(ShellState& p, const ResultRow& row) {
  size_t n = row.size();
  // The count goes up before show_header is looked at, so it advances with headers off too.
  if (p.cnt++ == 0 && p.show_header) {
    for (size_t i = 0; i < n; ++i) {
      std::fprintf(p.out, "%s%s", row.names[i].c_str(), i == n - 1 ? "\n" : p.separator.c_str());
    }
  }
  for (size_t i = 0; i < n; ++i) {
    // MODE_SEMI shares this printer and ends the row with ";" so that SQL text comes out as a
    // finished statement.
    const char* end = i < n - 1 ? p.separator.c_str() : (p.mode == MODE_SEMI ? ";\n" : "\n");
    std::fprintf(p.out, "%s%s", shown(p, row.cells[i]).c_str(), end);
  }
}

void print_html_mode(ShellState& p, const ResultRow& row) {
  if (p.cnt++ == 0 && p.show_header) {
    std::fputs("<TR>", p.out);
    for (const std::string& name : row.names) std::fprintf(p.out, "<TH>%s</TH>", name.c_str());
    std::fputs("</TR>\n", p.out);
  }
  std::fputs("<TR>", p.out);
  for (const ResultCell& cell : row.cells) {
    std::fputs("<TD>", p.out);
    print_html_escaped(p.out, shown(p, cell));
    std::fputs("</TD>\n", p.out);
  }
  std::fputs("</TR>\n", p.out);
}

// The table name goes out as stored, already quoted where needed. No column names are written, so
// the values must be in the table's own column order.
void print_insert_mode(ShellState& p, const ResultRow& row) {
  ++p.cnt;
  std::fprintf(p.out, "INSERT INTO %s VALUES(", p.insert_table.c_str());
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) std::fputc(',', p.out);
    std::fputs(insert_value_text(row.cells[i]).c_str(), p.out);
  }
  std::fputs(");\n", p.out);
}

bool is_plain_name(const std::string& name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  // Letters alone are not enough: "order" passes the loop but is a keyword and has to be quoted.
  return !sqlite3_keyword_check(name.c_str(), static_cast<int>(name.size()));
}

}  // namespace

// The storage class decides, not the look of the value: integer 7 gives 7, text 7 gives '7'. A
// number whose text is_number_text refuses falls out of the switch and is quoted.
std::string insert_value_text(const ResultCell& cell) {
  switch (cell.type) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      if (is_number_text(cell.text.c_str())) return cell.text;
      break;
    case SQLITE_FLOAT: {
      // Built from the double itself, since cell.text may have been rounded when SQLite rendered
      // it.
      std::string literal = sql_real_literal(cell.real);
      if (is_number_text(literal.c_str())) return literal;
      break;
    }
    case SQLITE_BLOB:
      return sql_blob_literal(cell.text);
    case SQLITE_TEXT:
      // A quoted NUL would end the statement for SQLite, and a CR before a
      // line break would go with the script's line end: such a text is
      // written by its bytes.
      if (cell.text.find_first_of(std::string("\0\r", 2)) != std::string::npos)
        return "CAST(" + sql_blob_literal(cell.text) + " AS TEXT)";
      break;
    default:
      break;
  }
  // Text, including number-like text: bare it would come back as a number.
  return sql_string_literal(cell.text);
}

void print_row(ShellState& p, const ResultRow& row) {
  if (row.size() == 0) return;
  switch (p.mode) {
    case MODE_LINE:
      print_line_mode(p, row);
      break;
    case MODE_COLUMN:
      print_column_mode(p, row);
      break;
    case MODE_HTML:
      print_html_mode(p, row);
      break;
    case MODE_INSERT:
      print_insert_mode(p, row);
      break;
    case MODE_SEMI:
    case MODE_LIST:
    default:
      print_list_mode(p, row);
      break;
  }
}

void print_sql_literal(std::FILE* out, const std::string& text) { std::fputs(sql_string_literal(text).c_str(), out); }

void print_html_escaped(std::FILE* out, const std::string& text) {
  for (char c : text) {
    // Ends at a NUL, as the "%s" of the other modes does.
    if (c == '\0') break;
    if (c == '<') {
      std::fputs("&lt;", out);
    } else if (c == '&') {
      std::fputs("&amp;", out);
    } else {
      std::fputc(c, out);
    }
  }
}

void set_insert_table(ShellState& p, const std::string& name) {
  try {
    p.insert_table = is_plain_name(name) ? name : sql_string_literal(name);
  } catch (const std::bad_alloc&) {
    std::fputs("Out of memory!\n", stderr);
    throw ShellExit{1};
  }
}

}  // namespace txm::dbutil

