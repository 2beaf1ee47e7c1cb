// Quoting of values written into SQL text. Every writer of the tool chain
// goes through these, so a quote in a name can never end a literal early.
#pragma once

#include <string>

namespace txm::progdb {

// 'text' with every single quote inside doubled.
std::string sql_text(const std::string& text);
// sql_text, or NULL for an absent value (null pointer).
std::string sql_text_or_null(const char* text);
// Integer in decimal.
std::string sql_int(long long value);
// Floating value with six decimals ("%f").
std::string sql_real(double value);
// A table or column name for SQL text: "name" with inner quotes doubled.
std::string sql_name(const std::string& name);

}  // namespace txm::progdb
