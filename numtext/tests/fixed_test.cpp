// Reals as printf prints them.
#include "numtext/fixed.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The first snprintf only measures. The string gets one byte more for the closing zero, and the
// second call's result cuts it off again, so values with hundreds of digits fit too.
std::string printed(const char* format, double v) {
  std::string s(static_cast<size_t>(std::snprintf(nullptr, 0, format, v)) + 1, '\0');
  s.resize(static_cast<size_t>(std::snprintf(&s[0], s.size(), format, v)));
  return s;
}

// Each value is printed at eight digit counts and compared with the C library's own text.
TEST(FixedText, AsPrintf) {
  std::vector<double> reals = {0.0, -0.0, 0.5, 2.5, 1e-11, 5e-11, -1.5e-7, 1.0 / 3, 5e-324, 1e300, -DBL_MAX,
                               HUGE_VAL, -HUGE_VAL, NAN};
  // The fixed seed brings the same values back on the next run, so a failure can be repeated.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> times(0.0, 1e-3);
  for (int i = 0; i < 20000; ++i) {
    reals.push_back(times(rng));
    // Whole numbers below 10^6 times a power of two from 2^-40 to 2^19.
    reals.push_back(std::ldexp(static_cast<double>(rng() % 1000000), static_cast<int>(rng() % 60) - 40));
    // Any bits: every exponent, subnormals, values past what 64 bits of
    // digits hold, ties at the last digit.
    const std::uint64_t bits = rng();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    // Infinities and NaN are listed by hand above, as are 1e300 and -DBL_MAX for the sizes dropped
    // here.
    if (std::isfinite(any) && std::fabs(any) < 1e25) reals.push_back(any);
    reals.push_back(std::ldexp(static_cast<double>(rng() % 2000001) - 1000000.0, -static_cast<int>(rng() % 45)));
  }
  for (double edge : {1844674407.3709551615, 1844674407.370955, 18446744073709551615.0, 9.999999999949999e8,
                      0.00000000005, 0.00000000015, 0.00000000025, 0.5, 1.5, 2.5, -2.5, 1e-300, -1e-300})
    reals.push_back(edge);
  // Exact ties at every digit count: odd multiples of a power of two.
  for (int j = 1; j <= 24; ++j)
    for (int k = 1; k < 200; k += 2) reals.push_back(std::ldexp(static_cast<double>(k), -j));
  // Around the largest scaled value 64 bits hold.
  for (int d = 0; d <= 20; ++d)
    for (double s : {1.8446744073709551615e19, 1.8446744073709550e19, 9.2233720368547758e18})
      for (double x : {s / std::pow(10.0, d), std::nextafter(s / std::pow(10.0, d), 0.0),
                       std::nextafter(s / std::pow(10.0, d), HUGE_VAL)})
        reals.push_back(x);
  for (double v : reals) {
    // The counts cover the branches of append_fixed: 0 prints no point, odd counts need the
    // single-digit step, 19 is the last the exact scaling takes, and 20 goes to the library for
    // every value.
    for (const auto& [digits, format] : {std::pair<int, const char*>{10, "%.10f"}, {6, "%f"}, {0, "%.0f"}, {18, "%.18f"},
                                         {1, "%.1f"}, {3, "%.3f"}, {19, "%.19f"}, {20, "%.20f"}}) {
      // Starts with text in it, so that a result written over it instead of after it would show.
      std::string out = "t=";
      txm::numtext::append_fixed(out, v, digits);
      EXPECT_EQ(out, "t=" + printed(format, v)) << format;
    }
  }
}

}  // namespace
