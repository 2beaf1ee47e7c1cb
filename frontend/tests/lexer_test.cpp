/*
 * Feeds Fortran text held in memory to lex_source and checks the resulting items: statement text,
 * labels, line numbers, comment flags and the origin of included statements. One helper returns
 * the items; the other returns the FrontError message, or an empty string when the text is
 * accepted. Both store the text as a.for, which is why the expected messages start with that name.
 */
#include <gtest/gtest.h>

#include "frontend/error.h"
#include "frontend/lexer.h"
#include "memory_loader.h"

namespace txm::frontend::tests {
namespace {

std::vector<SourceItem> lex(const std::string& text, tests::MemoryLoader* extra = nullptr) {
  tests::MemoryLoader local;
  tests::MemoryLoader& l = extra ? *extra : local;
  l.files["a.for"] = text;
  return lex_source("a.for", l);
}

std::string error_of(const std::string& text) {
  try {
    lex(text);
  } catch (const FrontError& e) {
    return e.what();
  }
  return "";
}

TEST(Lexer, ColumnsContinuationAndCase) {
  // Blanks go and letters become upper case except inside the constant, which also keeps its
  // doubled quote. The y line has 11 characters plus 61 blanks, 72 in all, so IGNORED starts in
  // column 73 and is dropped.
  auto items = lex(std::string(
      "C comment\n"
      "      program Main\n"
      "   10 x = a +\n"
      "     &  b * 'It''s  X'\n") +
      "      y = 1" + std::string(61, ' ') + "IGNORED\n" +
      "      end\n");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "PROGRAMMAIN");
  EXPECT_EQ(items[1].text, "X=A+B*'It''s  X'");
  EXPECT_EQ(items[1].label, 10);
  EXPECT_EQ(items[1].line, 3);
  EXPECT_EQ(items[1].end_line, 4);
  EXPECT_EQ(items[2].text, "Y=1");
  EXPECT_EQ(items[3].line, 6);
}

TEST(Lexer, CommentFormsAndBangInsideStrings) {
  auto items = lex(
      "c lower\n"
      "* star\n"
      "! bang\n"
      "\n"
      "      x = 1 ! trailing\n"
      "      s = '!not a comment'\n");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "X=1");
  EXPECT_EQ(items[1].text, "S='!not a comment'");
}

TEST(Lexer, SpecialCommentInsideAContinuedStatement) {
  // The interrupted statement comes out whole and first; the special comment follows it as an item
  // of its own.
  auto items = lex("      x = 1 +\nCPRG loop(5)\n     & 2\n");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "X=1+2");
  EXPECT_TRUE(items[1].is_comment);
}

TEST(Lexer, TabFormat) {
  // A digit right after the tab marks a continuation and is not part of the text, so the second
  // line adds 2, not 12.
  auto items = lex("10\tx = 1 +\n\t1 2\n\ty = 3\n");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "X=1+2");
  EXPECT_EQ(items[0].label, 10);
  EXPECT_EQ(items[1].text, "Y=3");
}

TEST(Lexer, SpecialComments) {
  // CPRG must be unbroken and end as a word: CPRGX and "c prg" are dropped as ordinary comments.
  // The two that are kept retain their case and blanks.
  auto items = lex("CPRG private(a, B)\n!cprg loop(10)\nCPRGX no\nc prg no\n      x=1\n");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].is_comment);
  EXPECT_EQ(items[0].text, "CPRG private(a, B)");
  EXPECT_EQ(items[1].text, "!cprg loop(10)");
  EXPECT_FALSE(items[2].is_comment);
}

TEST(Lexer, IncludeBesideTheSourceTakesTheIncludeLine) {
  tests::MemoryLoader l;
  l.files["d/a.for"] = "      x=1\n      include 'inc.h'\n      y=2\n";
  l.files["d/inc.h"] = "      common /c/ z\n      w=3\n";
  // The name inc.h is found as d/inc.h, in the directory of the including source. For an included
  // statement, line is that of the INCLUDE, while where_file and where_line give its place in the
  // included file.
  auto items = lex_source("d/a.for", l);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].text, "COMMON/C/Z");
  EXPECT_EQ(items[1].line, 2);
  EXPECT_EQ(items[1].where_file, "d/inc.h");
  EXPECT_EQ(items[2].where_line, 2);
  EXPECT_EQ(items[3].line, 3);
}

TEST(Lexer, BadInputEndsWithAPlacedMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"     &x=1\n", "a.for:1: continuation line without a statement"},
      {"      x = 1\n  x1  y=1\n", "a.for:2: invalid character in the label field"},
      {"      s = 'open\n", "a.for:1: unterminated character constant"},
      {"      x = \x01\n", "a.for:1: invalid character in the statement"},
      {"      include 'a.for'\n", "a.for:1: INCLUDE loop: 'a.for'"},
      {"      include 'none.h'\n", "a.for:1: cannot open include file 'none.h'"},
  };
  // Comparing the whole message also checks the file and line in front of it.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}

TEST(Lexer, FreeFormIsRefusedOnItsFirstLine) {
  const std::string message = ": free-form source is not supported (the front end reads fixed-form Fortran 77)";
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"program main\n  x = 1\nend program\n", 1},
      {"! free form\n\n  implicit none\nend\n", 3},
      {"module m\nend module\n", 1},
      {"      subroutine s(a, &\n          b)\n      end\n", 1},
      {"10 continue\nend\n", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), "a.for:" + std::to_string(c.line) + message) << c.text;
  // A free-form name, whatever it holds; fixed-form lines with "&" in a
  // constant, a tab-format label or a comment are no sign of it.
  tests::MemoryLoader l;
  l.files["b.f90"] = "      end\n";
  std::string got;
  try {
    lex_source("b.f90", l);
  } catch (const FrontError& e) {
    got = e.what();
  }
  EXPECT_EQ(got, "b.f90:1" + message);
  EXPECT_EQ(error_of("      s = 'a &'\n      end\n"), "");
  EXPECT_EQ(error_of("10\tcontinue\n      end ! &\n"), "");
  EXPECT_EQ(error_of("c     &\n      end\n"), "");
}

TEST(Lexer, LongLinesAreCutAtColumn72) {
  // The statement fills 11 columns and 10000 blanks follow, so junk starts at column 10012. It
  // must neither reach the text nor cause an error.
  std::string line = "      x = 1" + std::string(10000, ' ') + "junk\n";
  auto items = lex(line);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "X=1");
}

}  // namespace
}  // namespace txm::frontend::tests
