/*
 * Builds SQL literals and quoted names as text, doubling the enclosing quote character wherever it
 * occurs inside.
 */
#include "progdb/quote.h"

#include "numtext/fixed.h"

namespace txm::progdb {

// it's becomes 'it''s', and an empty text becomes '', which is not NULL. The reserve covers the
// two outer quotes only; doubled ones may grow the string.
std::string sql_text(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char ch : text) {
    if (ch == '\'') out += '\'';
    out += ch;
  }
  out += '\'';
  return out;
}

std::string sql_text_or_null(const char* text) { return text ? sql_text(text) : std::string("NULL"); }

std::string sql_int(long long value) { return std::to_string(value); }

std::string sql_real(double value) {
  std::string out;
  numtext::append_fixed(out, value, 6);  // "%f"
  return out;
}

std::string sql_name(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

}  // namespace txm::progdb
