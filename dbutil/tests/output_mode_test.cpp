/*
 * Checks the exact text print_row writes in each output mode. A ShellState is pointed at a memory
 * stream, rows are printed through it, and the collected text is compared whole. The state carries
 * the row count and column widths from one print_row call to the next, so several tests print two
 * rows to see the difference between the first and a later one.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "dbutil/print_row.h"

namespace txm::dbutil::tests {
namespace {

// The settings' output stream in memory.
class Captured {
 public:
  Captured() { file_ = open_memstream(&buffer_, &size_); }
  ~Captured() {
    // Closing comes first, since the stream may still write to the buffer and updates the pointer
    // that is freed next.
    if (file_) std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() const { return file_; }
  std::string text() {
    // The buffer pointer and size from open_memstream are valid only after a flush or close.
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_ = nullptr;
};

// NULL, a quote, "<&", number-like text and a number.
ResultRow sample_row() {
  ResultRow row;
  row.names = {"a", "b", "c", "d", "e"};
  row.cells = {ResultCell{SQLITE_NULL, "", 0}, ResultCell{SQLITE_TEXT, "it's", 0}, ResultCell{SQLITE_TEXT, "<&", 0},
               ResultCell{SQLITE_TEXT, "007", 0}, ResultCell{SQLITE_INTEGER, "12", 0}};
  return row;
}

// Prints the sample row twice with the same state, so the result shows what belongs to the first
// row alone, such as the header, and what is repeated or put between rows.
std::string print_twice(int mode, int header) {
  Captured out;
  ShellState p;
  // ShellState does not close its stream, so Captured remains the owner.
  p.out = out.file();
  p.mode = mode;
  p.show_header = header;
  p.null_text = "NIL";
  set_insert_table(p, "t");
  ResultRow row = sample_row();
  print_row(p, row);
  print_row(p, row);
  EXPECT_EQ(p.cnt, 2);
  return out.text();
}

TEST(OutputModes, EachModeOnOneRow) {
  struct Case {
    int mode;
    int header;
    const char* expected;
  } cases[] = {
      {MODE_LIST, 1, "a|b|c|d|e\nNIL|it's|<&|007|12\nNIL|it's|<&|007|12\n"},
      {MODE_LIST, 0, "NIL|it's|<&|007|12\nNIL|it's|<&|007|12\n"},
      {MODE_SEMI, 1, "a|b|c|d|e\nNIL|it's|<&|007|12;\nNIL|it's|<&|007|12;\n"},
      {MODE_LINE, 1,
       "    a = NIL\n    b = it's\n    c = <&\n    d = 007\n    e = 12\n"
       "\n"
       "    a = NIL\n    b = it's\n    c = <&\n    d = 007\n    e = 12\n"},
      {MODE_COLUMN, 1,
       "a           b           c           d           e         \n"
       "----------  ----------  ----------  ----------  ----------\n"
       "NIL         it's        <&          007         12        \n"
       "NIL         it's        <&          007         12        \n"},
      {MODE_COLUMN, 0,
       "NIL         it's        <&          007         12        \n"
       "NIL         it's        <&          007         12        \n"},
      {MODE_HTML, 1,
       "<TR><TH>a</TH><TH>b</TH><TH>c</TH><TH>d</TH><TH>e</TH></TR>\n"
       "<TR><TD>NIL</TD>\n<TD>it's</TD>\n<TD>&lt;&amp;</TD>\n<TD>007</TD>\n<TD>12</TD>\n</TR>\n"
       "<TR><TD>NIL</TD>\n<TD>it's</TD>\n<TD>&lt;&amp;</TD>\n<TD>007</TD>\n<TD>12</TD>\n</TR>\n"},
      {MODE_INSERT, 1,
       "INSERT INTO t VALUES(NULL,'it''s','<&','007',12);\n"
       "INSERT INTO t VALUES(NULL,'it''s','<&','007',12);\n"},
  };
  // Line mode pads names to at least five characters and puts an empty line between rows, not
  // after the last. Column mode gives short columns a width of ten. The semicolon of semi mode
  // follows rows but not the header, and line and insert modes write no header even when it is on.
  for (const Case& c : cases) EXPECT_EQ(print_twice(c.mode, c.header), c.expected) << mode_name(c.mode);
}

TEST(OutputModes, ColumnWidthsRequestedLongNamesAndCutValues) {
  Captured out;
  ShellState p;
  p.out = out.file();
  p.mode = MODE_COLUMN;
  p.show_header = 1;
  // Column 0 asks for three characters, so abcdef is cut to abc. Column 1 keeps width 0 and gets
  // its width from its name of 18 characters.
  p.col_width[0] = 3;
  ResultRow row;
  row.names = {"x", "a_long_column_name"};
  row.cells = {ResultCell{SQLITE_TEXT, "abcdef", 0}, ResultCell{SQLITE_TEXT, "v", 0}};
  print_row(p, row);
  // The second row must keep the width of 18 and cut the longer value to fit it.
  row.cells[1].text = "a value longer than the column itself";
  print_row(p, row);
  EXPECT_EQ(out.text(),
            "x    a_long_column_name\n"
            "---  ------------------\n"
            "abc  v                 \n"
            "abc  a value longer tha\n");
  EXPECT_EQ(p.actual_width[1], 18);
}

TEST(OutputModes, SeparatorAndLineModeWidth) {
  Captured out;
  ShellState p;
  p.out = out.file();
  p.mode = MODE_LIST;
  p.separator = ", ";
  ResultRow row;
  row.names = {"id", "name_of_it"};
  row.cells = {ResultCell{SQLITE_INTEGER, "1", 0}, ResultCell{SQLITE_TEXT, "x", 0}};
  print_row(p, row);
  p.mode = MODE_LINE;
  // Starts a new statement as far as print_row can tell; with the count left at 1, line mode would
  // put an empty line before this row.
  p.cnt = 0;
  print_row(p, row);
  EXPECT_EQ(out.text(), "1, x\n        id = 1\nname_of_it = x\n");
}

TEST(InsertTable, PlainNamesOnlyStayBare) {
  struct Case {
    const char* name;
    const char* written;
  } cases[] = {{"t", "t"},           {"_x9", "_x9"},         {"my table", "'my table'"}, {"it's", "'it''s'"},
               {"9lives", "'9lives'"}, {"order", "'order'"}, {"a-b", "'a-b'"},          {"", "''"}};
  // A keyword such as order, a leading digit, a character like the hyphen and the empty name all
  // need quotes, and a quote within the name is doubled.
  for (const Case& c : cases) {
    ShellState p;
    set_insert_table(p, c.name);
    EXPECT_EQ(p.insert_table, c.written) << c.name;
  }
}

}  // namespace
}  // namespace txm::dbutil::tests
