/*
 * Checks how values become SQL literals and how text is read as numbers. Floating literals are
 * proved by a round trip through an in-memory SQLite database, while the other helpers are
 * compared with fixed texts. Together the cases keep a value's type and exact content when it is
 * written into an INSERT statement.
 */
#include "dbutil/literal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "dbutil/print_row.h"

namespace txm::dbutil::tests {
namespace {

TEST(NumberText, Table) {
  struct Case {
    const char* text;
    bool number;
  } cases[] = {
      {"12", true},      {"-3.5e2", true}, {"+7", true},     {"007", true},    {"1.5E+10", true}, {"0.25e-3", true},
      {"1.5e", false},   {"1.", false},    {".5", false},    {"", false},      {"-", false},      {"1e+", false},
      {"12a", false},    {" 12", false},   {"12 ", false},   {"1.2.3", false}, {"Inf", false},    {"0x10", false},
      {"1e5.5", false},  {"--1", false},
  };
  // A point needs digits on both sides and an exponent needs at least one digit, so 1. and .5 and
  // 1e+ all fail; blanks around the number are refused too.
  for (const Case& c : cases) EXPECT_EQ(is_number_text(c.text), c.number) << c.text;
  EXPECT_FALSE(is_number_text(nullptr));
}

// Every floating value must come back from its literal as the same double
// and stay a floating value.
TEST(RealLiteral, ReadsBackAsTheSameDouble) {
  // 0.1 + 0.2 is 0.30000000000000004, which needs 17 significant digits to come back exactly. The
  // infinities need a numeric spelling that overflows on reading, because the word Inf is not
  // number text.
  const double values[] = {0.1 + 0.2,  0.1, 1.0 / 3.0, 1.0, -2.0, 1e300, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), 123456789.125,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  for (double v : values) {
    std::string literal = sql_real_literal(v);
    EXPECT_TRUE(is_number_text(literal.c_str())) << literal;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT " + literal).c_str(), -1, &st, nullptr), SQLITE_OK) << literal;
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The value comparison alone would miss a literal 1 for 1.0, since SQLite converts an integer
    // column to the same double.
    EXPECT_EQ(sqlite3_column_type(st, 0), SQLITE_FLOAT) << literal;
    EXPECT_EQ(sqlite3_column_double(st, 0), v) << literal;
    // Finalized in each round, because sqlite3_close refuses to close a connection that still has
    // statements.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  EXPECT_EQ(sql_real_literal(1.0), "1.0");
  EXPECT_EQ(sql_real_literal(0.5), "0.5");
}

TEST(InsertValue, BareOnlyWhereSqliteHoldsANumber) {
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_NULL, "", 0}), "NULL");
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_INTEGER, "12", 0}), "12");
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_INTEGER, "-9223372036854775808", 0}), "-9223372036854775808");
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_FLOAT, "-350.0", -350.0}), "-350.0");
  // Text stays quoted even when it looks like a number; written bare, 007 would come back as the
  // integer 7.
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_TEXT, "007", 0}), "'007'");
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_TEXT, "1.50", 0}), "'1.50'");
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_TEXT, "1.5e", 0}), "'1.5e'");
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_TEXT, "it's", 0}), "'it''s'");
  // The explicit length 2 keeps the leading NUL, which would otherwise end the string at once.
  EXPECT_EQ(insert_value_text(ResultCell{SQLITE_BLOB, std::string("\0\xff", 2), 0}), "X'00ff'");
}

TEST(DecimalValue, ReadsLikeAtoiWithoutOverflow) {
  EXPECT_EQ(decimal_value("12"), 12);
  EXPECT_EQ(decimal_value("  -7x"), -7);
  EXPECT_EQ(decimal_value("off"), 0);
  EXPECT_EQ(decimal_value(""), 0);
  // Values beyond the range of int stop at its limits.
  EXPECT_EQ(decimal_value("99999999999999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(decimal_value("-99999999999999999999"), std::numeric_limits<int>::min());
}

TEST(SqlFormat, QuotesWithSqlite) {
  EXPECT_EQ(sql_format("'%q'", "it's"), "'it''s'");
  EXPECT_EQ(sql_format("\"%w\"", "a\"b"), "\"a\"\"b\"");
}

}  // namespace
}  // namespace txm::dbutil::tests
