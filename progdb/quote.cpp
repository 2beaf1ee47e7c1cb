#include "progdb/quote.h"

#include <cstdio>

namespace txm::progdb {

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
  int n = std::snprintf(nullptr, 0, "%f", value);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%f", value);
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
