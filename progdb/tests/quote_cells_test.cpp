/*
 * Checks how values become SQL text and how result cells become numbers again. The quoting and the
 * plain cell conversions are compared with fixed expectations. The integer reader is held against
 * strtol, and the number formatting against snprintf, so the C library decides what is right.
 * Random reals widen the last comparison beyond the chosen extremes.
 */
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numtext/decimal.h"
#include "numtext/fixed.h"
#include "progdb/cells.h"
#include "progdb/quote.h"

using namespace txm::progdb;

TEST(Quote, TextValues) {
  struct Case { const char* in; const char* out; };
  // Every inner quote is doubled and one pair goes around the whole: two quotes become four, and
  // with the pair six.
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
  // The truncating form reads the exponent and gives 1000; cell_long stops at the point, as "1.5"
  // giving 1 shows.
  EXPECT_EQ(cell_long_trunc("1.0e+03"), 1000);
  EXPECT_EQ(cell_long_trunc("-3.9"), -3);
  EXPECT_EQ(cell_long_trunc("nan", 7), 7);
  EXPECT_DOUBLE_EQ(cell_double("0.25"), 0.25);
  // The value has more digits than a 32-bit int can hold, so the fallback comes back instead of a
  // cut-off number.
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
    // strtol sets errno on overflow but does not clear it on success, so a value left from an
    // earlier case would look like ERANGE.
    errno = 0;
    long want = std::strtol(c, nullptr, 10);
    if (errno == ERANGE) want = -99;
    EXPECT_EQ(cell_long(c, -99), want) << "'" << c << "'";
  }
}

// Numbers appended as text read as printf prints them: the extremes, the
// signs, reals of every magnitude (309 digits before the point) and the
// values without digits.
TEST(Cells, AppendedNumbersAsPrintf) {
  const auto printed = [](const char* format, auto v) {
    // The first snprintf only measures. Its result leaves out the terminating zero, hence the one
    // added; the second call writes the text and the resize drops that zero again.
    std::string s(static_cast<size_t>(std::snprintf(nullptr, 0, format, v)) + 1, '\0');
    s.resize(static_cast<size_t>(std::snprintf(&s[0], s.size(), format, v)));
    return s;
  };
  for (long long v : {0LL, 1LL, -1LL, 10LL, -99LL, 1234567890123LL, LLONG_MAX, LLONG_MIN}) {
    std::string out = "x=";
    txm::numtext::append_decimal(out, v);
    EXPECT_EQ(out, "x=" + printed("%lld", v));
  }
  std::vector<double> reals = {0.0, -0.0, 0.5, 2.5, -1.5e-7, 1.0 / 3, 5e-324, 1e300, -DBL_MAX, HUGE_VAL, -HUGE_VAL,
                               NAN, -NAN};
  // The constant seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can form a NaN, which fails both tests and is left out, as are finite values of
    // 1e30 and above. Infinities stay.
    if (std::fabs(v) < 1e30 || std::isinf(v)) reals.push_back(v);
    // Whole numbers below 1000000 scaled by a power of two from -40 to 19, which adds many values
    // of everyday size to those from raw bits.
    reals.push_back(std::ldexp(static_cast<double>(rng() % 1000000), static_cast<int>(rng() % 60) - 40));
  }
  for (double v : reals) {
    std::string out = "r=";
    txm::numtext::append_fixed(out, v, 6);
    EXPECT_EQ(out, "r=" + printed("%f", v));
    EXPECT_EQ(sql_real(v), printed("%f", v));
    out.clear();
    txm::numtext::append_fixed(out, v, 10);
    EXPECT_EQ(out, printed("%.10f", v));
  }
}
