// Trace lines built as text print what the printf of their formats prints.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/text_line.h"
#include "model/usage_print.h"

namespace {

using txm::model::TextLine;

// Returns what printf would print. The first call only measures, the second needs one more
// character for the closing zero, which is then cut off. The flag picks the argument's type,
// because %d must be given an int; an int passes through double unchanged.
std::string printed(const char* format, double v, bool as_int) {
  int n = as_int ? std::snprintf(nullptr, 0, format, static_cast<int>(v)) : std::snprintf(nullptr, 0, format, v);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  if (as_int)
    std::snprintf(&s[0], s.size(), format, static_cast<int>(v));
  else
    std::snprintf(&s[0], s.size(), format, v);
  s.resize(static_cast<size_t>(n));
  return s;
}

TEST(TextLine, NumbersAsPrintf) {
  // Both sides of a change in digit count, and the limits: INT_MIN has no positive counterpart in
  // an int.
  std::vector<int> ints = {0, 1, -1, 9, 10, -10, 99, 100, 12345, -98765, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
  // The fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) ints.push_back(static_cast<int>(rng()));
  for (int v : ints) {
    TextLine line;
    line.number(v);
    EXPECT_EQ(line.str(), printed("%d", v, true));
  }
  // Covers the sign of negative zero, ties (0.5 and 2.5 with no digits), values that vanish at ten
  // digits, very long results, infinities and NaN.
  std::vector<double> reals = {0.0, -0.0, 1e-11, 5e-11, 0.1, 1.0 / 3, 2.5e-5, 123456.78901234567, -7.25, 1e30, 0.5, 2.5, -1.5e-7, HUGE_VAL, -HUGE_VAL, NAN, 1e300, 5e-324};
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) reals.push_back(static_cast<float>(any(rng)));
  for (double v : reals) {
    TextLine line;
    line.fixed(v);
    EXPECT_EQ(line.str(), printed("%.10f", v, false));
    for (const auto& [digits, format] : {std::pair<int, const char*>{6, "%f"}, {8, "%.8f"}, {0, "%.0f"}}) {
      TextLine other;
      other.fixed(v, digits);
      EXPECT_EQ(other.str(), printed(format, v, false)) << format;
    }
  }
}

// A value printed again, by the same or other digits, or a value of the
// same magnitude and another sign, reads as printf has it.
TEST(TextLine, RepeatedRealsAsPrintf) {
  // fixed() keeps its last text by the value's bits and the digits. Negative and positive zero
  // compare equal but differ in bits, so the second must not get the first's minus sign; 1/3 with
  // 10, 6 and 10 digits must be made anew each time.
  const std::pair<double, int> seq[] = {{0.5, 10}, {0.5, 10}, {-0.0, 10}, {0.0, 10}, {0.0, 10}, {1.0 / 3, 10},
                                        {1.0 / 3, 6}, {1.0 / 3, 10}, {-1.0 / 3, 10}, {1.0 / 3, 10}};
  for (const auto& [v, digits] : seq) {
    TextLine line;
    // The second call on the line has the same value and digits, so it takes the kept text.
    line.text("w=").fixed(v, digits).fixed(v, digits);
    const std::string one = printed(digits == 10 ? "%.10f" : "%f", v, false);
    EXPECT_EQ(line.str(), "w=" + one + one) << v << " " << digits;
  }
}

TEST(TextLine, PiecesInOrderAndWrittenWhole) {
  TextLine line;
  // A char is added as a character and an int as its digits; a negative count of blanks adds
  // nothing.
  line.parts("i=", 3, "  size=", -12, ' ', 'x', "\n").blanks(2).ch('+').blanks(-1);
  EXPECT_EQ(line.str(), "i=3  size=-12 x\n  +");
  testing::internal::CaptureStdout();
  // The prints around the line show that it goes through the same stdout buffer and so keeps its
  // place in the output.
  std::printf("a");
  line.write();
  std::printf("b");
  line.write();  // empty: nothing
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ai=3  size=-12 x\n  +b");
  EXPECT_TRUE(line.empty());
}

TEST(TextLine, ALineTakingARoomLeftBehindStartsEmpty) {
  const std::string long_text(200, 'x');
  {
    // At the block's end b is destroyed before a, and the room kept last is handed out first, so c
    // below gets the one filled with x.
    TextLine a, b;
    a.text(long_text);
    b.text("a line longer than the room of a short string");
  }
  TextLine c;
  EXPECT_TRUE(c.empty());
  c.parts("c=", 1, "\n");
  EXPECT_EQ(c.str(), "c=1\n");
  {
    TextLine huge;
    huge.text(std::string(100000, 'y'));  // its room is not kept
  }
  TextLine d;
  EXPECT_TRUE(d.empty());
  EXPECT_LT(d.str().capacity(), 100000u);
}

// Pieces of every size, past the room a line starts with and past a kept
// room's limit, written out and built again on the same line.
TEST(TextLine, GrowsPieceByPieceAsTheText) {
  std::mt19937 rng(9);
  TextLine line;
  // A round adds about 6000 characters, beyond the 4096 up to which a room is kept. Later rounds
  // start on a room still full of old text, which must not show.
  for (int round = 0; round < 3; ++round) {
    std::string want;
    for (int k = 0; k < 400; ++k) {
      switch (rng() % 4) {
        case 0: {
          // Lengths run from 0 to 69, so empty pieces occur too.
          const std::string s(rng() % 70, static_cast<char>('a' + k % 26));
          line.text(s);
          want += s;
          break;
        }
        case 1:
          line.ch('#');
          want += '#';
          break;
        case 2: {
          // Runs from -5 to 34; zero and below must leave the text as it is.
          const int n = static_cast<int>(rng() % 40) - 5;
          line.blanks(n);
          if (n > 0) want.append(static_cast<size_t>(n), ' ');
          break;
        }
        default: {
          const int v = static_cast<int>(rng());
          line.number(v);
          want += std::to_string(v);
        }
      }
      // Compared after each piece, so that a failure points at the piece that caused it.
      ASSERT_EQ(line.str(), want);
    }
    testing::internal::CaptureStdout();
    line.write();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
    EXPECT_TRUE(line.empty());
  }
}

TEST(TextLine, CopiedAndMovedAsText) {
  TextLine a;
  a.text("first line of some length\n");
  TextLine b(a);
  EXPECT_EQ(b.str(), a.str());
  TextLine c(std::move(b));
  EXPECT_EQ(c.str(), a.str());
  TextLine d;
  d.text("other");
  // The target already holds text, which assignment must replace and not extend.
  d = c;
  EXPECT_EQ(d.str(), a.str());
  TextLine e;
  e.text("replaced");
  e = std::move(d);
  EXPECT_EQ(e.str(), a.str());
  EXPECT_TRUE(d.empty());  // NOLINT: a moved-from line is empty
  std::vector<TextLine> many(100);
  for (size_t i = 0; i < many.size(); ++i) many[i].parts("line ", static_cast<int>(i), " of the listing");
  // Erasing the first moves the other 99 lines down by one, each assigned over a line that still
  // has text.
  many.erase(many.begin());
  EXPECT_EQ(many.front().str(), "line 1 of the listing");
}

TEST(UsageText, AsTheUsagePrint) {
  txm::model::Var v;
  v.routine = 4;
  v.name = "XY";
  txm::model::Expression i, j;
  i.text = "I";
  j.text = "J-1";
  struct Case {
    char mode;
    txm::model::Var* var;
    std::vector<txm::model::Expression*> index;
    const char* text;
  };
  // The text is the mode, the variable's routine and name, then the indexes in parentheses, which
  // are left out when there are none. Without a variable the routine reads -1 and the name is
  // empty; a null index reads as #.
  for (const Case& c : std::vector<Case>{{'R', &v, {&i, &j}, "R>4:XY(I, J-1)"},
                                         {'W', &v, {}, "W>4:XY"},
                                         {'x', nullptr, {nullptr}, "x>-1:(#)"}}) {
    txm::model::VarAccess a;
    a.mode = c.mode;
    a.var = c.var;
    a.index = c.index;
    TextLine line;
    txm::model::usage_text(line, a);
    EXPECT_EQ(line.str(), c.text);
    testing::internal::CaptureStdout();
    txm::model::print_usage(a);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
  }
}

}  // namespace
