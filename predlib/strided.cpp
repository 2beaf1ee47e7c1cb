/*
 * Intersects arithmetic progressions, as needed when strided index ranges meet. Unit steps reduce
 * to a maximum and a minimum; two larger steps go through a congruence solved with the extended
 * Euclidean algorithm. An empty result is one whose hi lies before lo in the direction of its
 * step.
 */
#include "predlib/strided.h"

#include <utility>

namespace txm::predlib {

int MinInt(int a, int b) { return a < b ? a : b; }
int MaxInt(int a, int b) { return a > b ? a : b; }

// For b >= a and positive s, the last a + k * s not above b: 0, 10, 3 gives 9. A b below a comes
// back unchanged, which keeps an empty range empty.
int LastOnGrid(int a, int b, int s) {
  if (b < a) return b;
  return a + s * ((b - a) / s);
}

// The first a + k * s not below b, for positive s: 0, 7, 3 gives 9, while b = 6 gives 6 because of
// the -1.
int FirstOnGridFrom(int a, int b, int s) {
  if (b <= a) return a;
  return a + s * ((b - a - 1) / s + 1);
}

Progression IntersectUnit(int a, int b, int c, int d) { return {MaxInt(a, c), MinInt(b, d), 1}; }

GcdResult ExtendedGcd(int a, int b) {
  if (b == 0) return {1, 0, a};
  int q = a / b;
  GcdResult inner = ExtendedGcd(b, a % b);
  GcdResult r;
  r.g = inner.g;
  r.y = inner.x;
  r.x = inner.y;
  // The inner result solves b x' - (a % b) y' = g. Replacing a % b by a - q b and shifting x by b
  // and y by a keeps the equation and makes x positive: 4 and 6 give x = 5, y = 3, g = 2.
  r.y = a - r.y - q * r.x;
  r.x = b - r.x;
  return r;
}

Congruence SolveCongruence(int D, int s1, int s2) {
  GcdResult e = ExtendedGcd(s1, s2);
  Congruence c;
  // Least common multiple, dividing before multiplying to keep the intermediate value small.
  c.step = s1 / e.g * s2;
  // The progressions meet only if the distance of their starts is a multiple of the gcd.
  if (D % e.g != 0) return c;
  c.found = true;
  int k = ((D / e.g) % s2) * (e.x % s2) % s2;
  // Reduced by the common step first, so the meeting point found is the first
  // one not below D.
  c.offset = FirstOnGridFrom(s1 * k % c.step, D, c.step);
  return c;
}

Progression IntersectStrideUnit(int a, int b, int s, int c, int d) {
  if (s == 0) s = 1;
  if (s == 1) return IntersectUnit(a, b, c, d);
  if (s < 0) {
    Progression p = IntersectStrideUnit(LastOnGrid(a, b, s), a, -s, c, d);
    std::swap(p.lo, p.hi);
    p.step = -p.step;
    return p;
  }
  int f = MinInt(LastOnGrid(a, b, s), d);
  Progression p;
  p.lo = FirstOnGridFrom(a, c, s);
  p.hi = LastOnGrid(p.lo, f, s);
  p.step = s;
  return p;
}

Progression IntersectStrided(int a, int b, int s, int c, int d, int t) {
  if (s == 0) s = 1;
  if (t == 0) t = 1;
  if (t == 1) return IntersectStrideUnit(a, b, s, c, d);
  if (s == 1) return IntersectStrideUnit(c, d, t, a, b);
  if (s < 0) {
    Progression p = IntersectStrided(LastOnGrid(a, b, s), a, -s, c, d, t);
    std::swap(p.lo, p.hi);
    p.step = -p.step;
    return p;
  }
  if (t < 0) return IntersectStrided(a, b, s, LastOnGrid(c, d, t), c, -t);
  // Example: 0..20 step 4 and 2..20 step 6 have D = 2, offset 8 and common step 12, giving 8 and
  // 20.
  int last = MinInt(LastOnGrid(a, b, s), LastOnGrid(c, d, t));
  Congruence k;
  Progression p;
  // Measuring from the smaller start keeps D non-negative, which the truncating remainders in
  // SolveCongruence rely on.
  if (c < a) {
    k = SolveCongruence(a - c, t, s);
    p.lo = c + k.offset;
  } else {
    k = SolveCongruence(c - a, s, t);
    p.lo = a + k.offset;
  }
  p.step = k.step;
  if (k.found) {
    p.hi = LastOnGrid(p.lo, last, k.step);
  } else {
    // No common element: hi is put one step before lo to mark the result as empty.
    p.lo = a;
    p.hi = a - k.step;
  }
  return p;
}

}  // namespace txm::predlib
