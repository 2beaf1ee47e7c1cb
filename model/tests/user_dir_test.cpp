/*
 * Checks how a directive's text is split into a word and its arguments, first as a whole through
 * parse_user_dir, then through the small steps that move a position along the text.
 */
#include "model/user_dir.h"

#include <gtest/gtest.h>

using namespace txm::model;

namespace {

TEST(UserDir, Parse) {
  struct Case {
    const char* text;
    size_t pos;
    const char* word;
    std::vector<std::string> args;
  };
  // The word is looked for after the first blank at or after the position. Nested parentheses are
  // flattened: sum(s), max(m) gives four arguments.
  const Case cases[] = {
      {"cprg loop(25)", 0, "loop", {"25"}},
      {"cprg loop (25)", 0, "loop", {"25"}},
      {"cprg   private( a, b ,c )", 0, "private", {"a", "b", "c"}},
      {"cprg reduction(sum(s), max(m))", 0, "reduction", {"sum", "s", "max", "m"}},
      {"cprg loop(25) extra more", 0, "loop", {"25", "extra", "more"}},
      {"cprg loop", 0, "loop", {}},
      {"cprg", 0, "", {}},
      {"", 0, "", {}},
      {"cprg loop(25)", 4, "loop", {"25"}},
      {"x loop(25)", 1, "loop", {"25"}},
      {"loop(7)", 99, "", {}},
  };
  for (const Case& c : cases) {
    // Both outputs start filled, so the cases without a word show that they are emptied.
    std::string word = "old";
    std::vector<std::string> args{"old"};
    parse_user_dir(c.text, c.pos, word, args);
    EXPECT_EQ(word, c.word) << c.text;
    EXPECT_EQ(args, c.args) << c.text;
  }
}

TEST(UserDir, Steps) {
  EXPECT_EQ(skip_char("a(b", 1, '('), 2u);
  EXPECT_EQ(skip_char("a(b", 0, '('), 0u);
  // A position past the end comes back unchanged.
  EXPECT_EQ(skip_char("a", 5, '('), 5u);
  EXPECT_EQ(skip_chars("a   b", 1, ' '), 4u);
  EXPECT_EQ(skip_chars("a", 1, ' '), 1u);
  EXPECT_TRUE(text_matches_at("cprg loop", 5, "loop"));
  EXPECT_FALSE(text_matches_at("cprg loo", 5, "loop"));
  EXPECT_FALSE(text_matches_at("cprg", 9, "loop"));
  std::string word;
  EXPECT_EQ(word_after_first_blank("cprg  loop(3)", word), 10u);
  EXPECT_EQ(word, "loop");
}

}  // namespace
