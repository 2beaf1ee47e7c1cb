/*
 * Turns the nullable text cells of a query result into strings, integers and doubles. The integer
 * readers share one path: cell_int narrows what cell_long reads, while cell_long_trunc goes
 * through a double. The fallback stands for a missing or out-of-range value, not for text that
 * holds no number, which reads as 0.
 */
#include "progdb/cells.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace txm::progdb {

std::string cell_text(const char* cell) { return cell ? std::string(cell) : std::string(); }

long cell_long(const char* cell, long fallback) {
  if (!cell) return fallback;
  // The common cell, an optional minus and up to 18 digits, read directly:
  // strtol gives the same value and cannot overflow there.
  const char* p = cell + (*cell == '-');
  long read = 0;
  int digits = 0;
  while (digits < 18 && p[digits] >= '0' && p[digits] <= '9') {
    read = read * 10 + (p[digits] - '0');
    ++digits;
  }
  // "12abc" stops at 'a' and gives 12. A 19th digit, a leading blank or a plus sign falls through
  // to strtol.
  if (digits > 0 && !(p[digits] >= '0' && p[digits] <= '9')) return *cell == '-' ? -read : read;
  errno = 0;
  long v = std::strtol(cell, nullptr, 10);
  // errno was cleared first because strtol sets it on overflow but never resets it.
  return errno == ERANGE ? fallback : v;
}

int cell_int(const char* cell, int fallback) {
  long v = cell_long(cell, fallback);
  if (v > INT_MAX || v < INT_MIN) return fallback;
  return static_cast<int>(v);
}

bool cell_is_int(const char* cell) {
  if (!cell || !*cell) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(cell, &end, 10);
  // "1.5" and "12 " fail on the text left after the number, "abc" because nothing was read.
  return end != cell && *end == '\0' && errno != ERANGE && v >= INT_MIN && v <= INT_MAX;
}

long cell_long_trunc(const char* cell, long fallback) {
  if (!cell) return fallback;
  double d = std::strtod(cell, nullptr);
  // As a double, a 64-bit LONG_MAX rounds up to 2^63, which no longer fits, hence >= rather than
  // >.
  if (!std::isfinite(d) || d >= static_cast<double>(LONG_MAX) || d <= static_cast<double>(LONG_MIN))
    return fallback;
  return static_cast<long>(d);
}

double cell_double(const char* cell, double fallback) {
  if (!cell) return fallback;
  return std::strtod(cell, nullptr);
}

}  // namespace txm::progdb
