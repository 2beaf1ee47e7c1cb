// SQL text built by the shell: formatting with SQLite's own quoting and the
// literals of the insert mode.
#pragma once

#include <string>

namespace txm::dbutil {

// sqlite3_mprintf into a std::string: "%q" doubles single quotes, "%w"
// doubles double quotes. Throws std::bad_alloc when SQLite has no memory.
std::string sql_format(const char* format, ...);

// True for an optional sign, digits, an optional "." with digits, an
// optional exponent ("e" or "E", optional sign, digits), and nothing else.
bool is_number_text(const char* text);

// A text in single quotes, inner quotes doubled.
std::string sql_string_literal(const std::string& text);
// A blob as X'...'.
std::string sql_blob_literal(const std::string& bytes);
// A floating value written so that SQLite reads back the same double and
// keeps it a floating value (never bare digits, which would come back as an
// integer); infinities as 1e999.
std::string sql_real_literal(double value);

// Decimal value of a word read the way atoi does (leading blanks, a sign,
// digits, anything after ignored), saturated instead of overflowing.
int decimal_value(const std::string& word);

}  // namespace txm::dbutil
