/*
 * Checks the helpers that cut a script into statements. The text predicates tell blank lines, go
 * lines, finished statements and open quotes apart, each tested on plain strings. The line reader
 * is tested on a memory stream holding mixed line ends.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "dbutil/script.h"

namespace txm::dbutil::tests {
namespace {

TEST(ScriptLines, BlankOrComment) {
  struct Case {
    const char* text;
    bool blank;
  } cases[] = {{"", true},           {"   \t", true},          {"-- note", true},        {"/* a */ -- b", true},
               {"/* open", false},   {"/* a */ x", false},      {"x -- y", false},        {"--a\n--b\n", true},
               {"--a\nselect", false}, {"/**/", true},          {";", false}};
  // An unclosed block comment is not blank, because the lines after it still belong to it, and a
  // lone semicolon counts as content.
  for (const Case& c : cases) EXPECT_EQ(is_blank_or_comment(c.text), c.blank) << c.text;
}

TEST(ScriptLines, GoTerminator) {
  struct Case {
    const char* line;
    bool go;
  } cases[] = {{"go", true},    {"GO", true},       {"  Go  ", true},  {"/", true},    {" / -- end", true},
               {"gox", false},  {"go x", false},    {"g", false},      {"//", false},  {"select", false},
               {"go /* c */", true}, {"", false}};
  // Case, surrounding blanks and trailing comments do not matter, but further words or letters do.
  for (const Case& c : cases) EXPECT_EQ(is_go_terminator(c.line), c.go) << c.line;
}

TEST(ScriptLines, EndsInsideQuote) {
  struct Case {
    const char* text;
    bool inside;
  } cases[] = {{"INSERT INTO t VALUES('a", true},  {"INSERT INTO t VALUES('a')", false},
               {"SELECT 'it''s", true},            {"SELECT 'it''s'", false},
               {"SELECT \"na\nme", true},          {"SELECT [na", true},
               {"SELECT `a` , `b", true},          {"SELECT x'00", true},
               {"SELECT 1 -- it's", false},        {"SELECT 1 -- it's\n'", true},
               {"SELECT /* it's */ 1", false},     {"SELECT /* it's", false},
               {"SELECT '/*'", false},             {"SELECT '--' || '", true},
               {"", false}};
  // A quote mark inside a comment opens nothing, and comment marks inside a literal start no
  // comment. In the case with a line break, the break ends the comment, so the quote after it does
  // open a literal.
  for (const Case& c : cases) EXPECT_EQ(ends_inside_quote(c.text), c.inside) << c.text;
}

TEST(ScriptLines, EndsStatement) {
  EXPECT_TRUE(line_ends_statement("select 1;"));
  EXPECT_TRUE(line_ends_statement("select 1;  \t"));
  EXPECT_FALSE(line_ends_statement("select 1"));
  EXPECT_FALSE(line_ends_statement(""));
  // Just white space may follow the semicolon; a trailing comment makes the answer false.
  EXPECT_FALSE(line_ends_statement("select 1; -- c"));
}

TEST(ScriptLines, ReadWholeLine) {
  std::string long_line(100000, 'x');
  std::string text = "a\r\nb\n" + long_line + "\n\nlast";
  // The stream reads directly from text, which must outlive it, and text.size() leaves out the
  // terminating NUL.
  std::FILE* in = fmemopen(text.data(), text.size(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(read_whole_line("", in), std::optional<std::string>("a"));
  EXPECT_EQ(read_whole_line("", in), std::optional<std::string>("b"));
  EXPECT_EQ(read_whole_line("", in), std::optional<std::string>(long_line));
  // An empty line is an empty string, distinct from the nullopt that marks the end of the stream.
  EXPECT_EQ(read_whole_line("", in), std::optional<std::string>(""));
  // The last line is returned although no line end follows it.
  EXPECT_EQ(read_whole_line("", in), std::optional<std::string>("last"));
  EXPECT_EQ(read_whole_line("", in), std::nullopt);
  std::fclose(in);
}

}  // namespace
}  // namespace txm::dbutil::tests
