#include "progdb/cells.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace txm::progdb {

std::string cell_text(const char* cell) { return cell ? std::string(cell) : std::string(); }

long cell_long(const char* cell, long fallback) {
  if (!cell) return fallback;
  errno = 0;
  long v = std::strtol(cell, nullptr, 10);
  return errno == ERANGE ? fallback : v;
}

int cell_int(const char* cell, int fallback) {
  long v = cell_long(cell, fallback);
  if (v > INT_MAX || v < INT_MIN) return fallback;
  return static_cast<int>(v);
}

long cell_long_trunc(const char* cell, long fallback) {
  if (!cell) return fallback;
  double d = std::strtod(cell, nullptr);
  if (!std::isfinite(d) || d >= static_cast<double>(LONG_MAX) || d <= static_cast<double>(LONG_MIN))
    return fallback;
  return static_cast<long>(d);
}

double cell_double(const char* cell, double fallback) {
  if (!cell) return fallback;
  return std::strtod(cell, nullptr);
}

}  // namespace txm::progdb
