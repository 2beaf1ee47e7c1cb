#include "predlib/fixed_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace txm::predlib {

void AppendFixed(std::string& out, double v, int digits) {
  std::array<char, 64> room;
  const std::to_chars_result r = std::to_chars(room.data(), room.data() + room.size(), v, std::chars_format::fixed, digits);
  if (r.ec == std::errc()) {
    out.append(room.data(), static_cast<size_t>(r.ptr - room.data()));
    return;
  }
  // A real of more digits (1e308 has 309 before the point): printf's own text.
  const size_t at = out.size();
  const int n = std::snprintf(nullptr, 0, "%.*f", digits, v);
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(&out[at], static_cast<size_t>(n) + 1, "%.*f", digits, v);
  out.resize(at + static_cast<size_t>(n));
}

}  // namespace txm::predlib
