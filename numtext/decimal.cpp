#include "numtext/decimal.h"

#include <array>
#include <charconv>
#include <limits>

namespace txm::numtext {

void append_decimal(std::string& out, long long v) {
  // Most numbers of a trace are a digit or two (dimensions, ids, counts).
  if (v >= 0 && v < 100) {
    if (v >= 10) out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
    return;
  }
  std::array<char, std::numeric_limits<long long>::digits10 + 2> digits;  // sign and every digit
  const std::to_chars_result r = std::to_chars(digits.data(), digits.data() + digits.size(), v);
  out.append(digits.data(), static_cast<size_t>(r.ptr - digits.data()));
}

}  // namespace txm::numtext
