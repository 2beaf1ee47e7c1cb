/*
 * Formats values as SQL text and reads numbers from words, keeping no state between calls. Quoting
 * goes through sql_format, blobs are spelled out in hex, and floating values are tried at rising
 * precision until they read back unchanged.
 */
#include "dbutil/literal.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace txm::dbutil {

std::string sql_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = sqlite3_vmprintf(format, args);
  va_end(args);
  if (!text) throw std::bad_alloc();
  std::string out(text);
  // The buffer comes from SQLite's allocator, so it must go back through sqlite3_free.
  sqlite3_free(text);
  return out;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Text such as "5." or ".5" fails, since digits must stand on both sides of the point.
bool is_number_text(const char* z) {
  if (!z) return false;
  if (*z == '-' || *z == '+') ++z;
  if (!is_digit(*z)) return false;
  while (is_digit(*z)) ++z;
  if (*z == '.') {
    ++z;
    if (!is_digit(*z)) return false;
    while (is_digit(*z)) ++z;
  }
  if (*z == 'e' || *z == 'E') {
    ++z;
    if (*z == '+' || *z == '-') ++z;
    if (!is_digit(*z)) return false;
    while (is_digit(*z)) ++z;
  }
  return *z == '\0';
}

std::string sql_string_literal(const std::string& text) { return sql_format("'%q'", text.c_str()); }

std::string sql_blob_literal(const std::string& bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "X'";
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  out += '\'';
  return out;
}

static std::string format_g(int precision, double value) {
  int n = std::snprintf(nullptr, 0, "%.*g", precision, value);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.*g", precision, value);
  return out;
}

std::string sql_real_literal(double value) {
  if (std::isinf(value)) return value > 0 ? "1e999" : "-1e999";
  std::string out;
  // 15 digits keep 0.1 as "0.1"; 0.1 + 0.2 needs 17 to give 0.30000000000000004, and 17 are enough
  // for any double.
  for (int precision = 15; precision <= 17; ++precision) {
    out = format_g(precision, value);
    if (std::strtod(out.c_str(), nullptr) == value) break;
  }
  // "100" becomes "100.0"; "1e+20" already reads as floating, and "nan" is left alone.
  if (out.find_first_of(".eE") == std::string::npos && is_number_text(out.c_str())) out += ".0";
  return out;
}

int decimal_value(const std::string& word) {
  const char* z = word.c_str();
  while (std::isspace(static_cast<unsigned char>(*z))) ++z;
  bool negative = false;
  if (*z == '-' || *z == '+') negative = *z++ == '-';
  long long value = 0;
  while (is_digit(*z)) {
    // Digits stop counting once the value is past 2147483648, so it stays far inside long long,
    // while -2147483648 is still reached exactly.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*z - '0');
    ++z;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace txm::dbutil
