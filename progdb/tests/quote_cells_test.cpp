#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "progdb/cells.h"
#include "progdb/quote.h"

using namespace txm::progdb;

TEST(Quote, TextValues) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"", "''"}, {"abc", "'abc'"}, {"it's", "'it''s'"}, {"''", "''''''"}};
  for (const auto& c : cases) EXPECT_EQ(sql_text(c.in), c.out) << c.in;
  EXPECT_EQ(sql_text_or_null(nullptr), "NULL");
  EXPECT_EQ(sql_text_or_null("x"), "'x'");
  EXPECT_EQ(sql_real(2.0), "2.000000");
  EXPECT_EQ(sql_int(-5), "-5");
  EXPECT_EQ(sql_name("a\"b"), "\"a\"\"b\"");
}

TEST(Cells, Conversions) {
  EXPECT_EQ(cell_long("12abc"), 12);
  EXPECT_EQ(cell_long("1.5"), 1);
  EXPECT_EQ(cell_long(nullptr, -1), -1);
  EXPECT_EQ(cell_long_trunc("2.000000"), 2);
  EXPECT_EQ(cell_long_trunc("1.0e+03"), 1000);
  EXPECT_EQ(cell_long_trunc("-3.9"), -3);
  EXPECT_EQ(cell_long_trunc("nan", 7), 7);
  EXPECT_DOUBLE_EQ(cell_double("0.25"), 0.25);
  EXPECT_EQ(cell_int("99999999999", -1), -1);
  EXPECT_EQ(cell_text(nullptr), "");
}

// What strtol reads, with ERANGE as the fallback: the plain cells read
// directly, every other form through strtol.
TEST(Cells, LongAsStrtol) {
  for (const char* c : {"0", "-0", "7", "-7", "007", "123456789012345678", "-123456789012345678",
                        "1234567890123456789", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
                        "-9223372036854775809", "99999999999999999999999", "12abc", "1.5", "-", "", " 42", "\t-3",
                        "+5", "abc", "4 5", "--1", "0x1f"}) {
    errno = 0;
    long want = std::strtol(c, nullptr, 10);
    if (errno == ERANGE) want = -99;
    EXPECT_EQ(cell_long(c, -99), want) << "'" << c << "'";
  }
}
