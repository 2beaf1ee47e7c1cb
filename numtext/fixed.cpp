#include "numtext/fixed.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace txm::numtext {

namespace {

constexpr int kMaxScale = 19;  // 10^19 is the last power of ten in 64 bits

constexpr std::array<std::uint64_t, kMaxScale + 1> kPowers = [] {
  std::array<std::uint64_t, kMaxScale + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxScale; ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// |v| * 10^digits rounded to nearest, ties to even, computed exactly: v is
// m * 2^-shift with m below 2^53, so m * 10^digits (below 2^117) and the
// remainder of its shift are exact in 128 bits. False where the value is not
// finite or the result needs more than 64 bits.
bool scaled(double v, int digits, std::uint64_t& q) {
  if (digits < 0 || digits > kMaxScale) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return false;
  if (biased == 0) {
    if (m == 0) {
      q = 0;
      return true;
    }
  } else {
    m |= std::uint64_t{1} << 52;
  }
  const int shift = 1075 - (biased == 0 ? 1 : biased);
  const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPowers[static_cast<size_t>(digits)];
  if (shift <= 0) {
    if (-shift >= 64 || (p >> (64 + shift)) != 0) return false;
    q = static_cast<std::uint64_t>(p << -shift);
    return true;
  }
  if (shift >= 128) {  // below 2^-11: rounds to 0
    q = 0;
    return true;
  }
  unsigned __int128 whole = p >> shift;
  const unsigned __int128 rest = p - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  if ((whole >> 64) != 0) return false;
  q = static_cast<std::uint64_t>(whole);
  return true;
}

void append_by_library(std::string& out, double v, int digits) {
  // 1e308 has 309 digits before the point: the room grows until the text fits.
  std::array<char, 64> first;
  std::to_chars_result r = std::to_chars(first.data(), first.data() + first.size(), v, std::chars_format::fixed, digits);
  if (r.ec == std::errc()) {
    out.append(first.data(), static_cast<size_t>(r.ptr - first.data()));
    return;
  }
  const size_t at = out.size();
  for (size_t room = 2 * first.size();; room *= 2) {
    out.resize(at + room);
    r = std::to_chars(&out[at], &out[0] + out.size(), v, std::chars_format::fixed, digits);
    if (r.ec == std::errc()) {
      out.resize(static_cast<size_t>(r.ptr - out.data()));
      return;
    }
  }
}

}  // namespace

void append_fixed(std::string& out, double v, int digits) {
  std::uint64_t q;
  if (!scaled(v, digits, q)) {
    append_by_library(out, v, digits);
    return;
  }
  // The text built from its end in one room and appended at once: the
  // digits after the point, two at a time, then at least one before it.
  std::array<char, 32> room;
  char* const end = room.data() + room.size();
  char* p = end;
  int left = digits;
  for (; left >= 2; left -= 2) {
    const char* pair = &kPairs[2 * (q % 100)];
    q /= 100;
    *--p = pair[1];
    *--p = pair[0];
  }
  if (left == 1) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  if (digits > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  } while (q != 0);
  if (std::signbit(v)) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

}  // namespace txm::numtext
