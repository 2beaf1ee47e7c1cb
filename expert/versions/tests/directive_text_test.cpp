/*
 * Pins down where directive texts are cut into source lines under two rules. The directive rule
 * fills a line to 72 columns, 6 of sentinel and 66 of text, while the line-list rule stops at
 * column 70 and continues with another sentinel.
 */
#include "expert/versions/directive_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using txm::expert::versions::cut_dir_line_text;
using txm::expert::versions::cut_directive_text;

// The letters cycle, so a character lost or doubled at a cut changes the result.
std::string chars(size_t n, char first = 'A') {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
  return s;
}

TEST(DirectiveText, SeventyTwoColumnCut) {
  struct Case {
    size_t length;
    std::string expected;
  };
  const std::string t66 = chars(66), t67 = chars(67), t72 = chars(72);
  // The lengths surround the limit of 66. At 132 both lines are exactly full, so an empty third
  // one follows.
  const Case cases[] = {
      {10, "!TXM$ " + chars(10)},
      {65, "!TXM$ " + chars(65)},
      // The line is full: a continuation line of its own follows.
      {66, "!TXM$ " + t66 + "\n!TXM$*"},
      {67, "!TXM$ " + t66 + "\n!TXM$*" + t67.substr(66)},
      {72, "!TXM$ " + t66 + "\n!TXM$*" + t72.substr(66)},
      {132, "!TXM$ " + chars(132).substr(0, 66) + "\n!TXM$*" + chars(132).substr(66) + "\n!TXM$*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(cut_directive_text(chars(c.length)), c.expected);
  }
}

TEST(DirectiveText, ALineAfterALineEndIsCutAfterSeventyOneCharacters) {
  // The 77 characters split into 71 and 6.
  const std::string clause = "*TXM$* " + chars(70);  // 77 characters after the line end
  const std::string got = cut_directive_text("PARALLEL (I) ON A(I),\n" + clause);
  EXPECT_EQ(got, "!TXM$ PARALLEL (I) ON A(I),\n" + clause.substr(0, 71) + "\n!TXM$*" + clause.substr(71));
}

TEST(DirectiveText, DirectiveLineListRule) {
  // 64 characters after the sentinel: the 70th character ends the first line.
  EXPECT_EQ(cut_dir_line_text(chars(64)), "!TXM$ " + chars(64) + "\n*TXM$*");
  // 130 characters split into 64, 64 and 2.
  const std::string t = chars(130);
  EXPECT_EQ(cut_dir_line_text(t), "!TXM$ " + t.substr(0, 64) + "\n*TXM$*" + t.substr(64, 64) + "\n*TXM$*" + t.substr(128));
  EXPECT_EQ(cut_dir_line_text("SHORT"), "!TXM$ SHORT");
}

}  // namespace
