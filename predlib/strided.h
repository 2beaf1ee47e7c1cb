// Arithmetic on arithmetic progressions: intersections and congruences.
#pragma once

namespace txm::predlib {

// Integer arithmetic on arithmetic progressions lo, lo + step, ..., hi.
// Division and remainder truncate towards zero.
struct Progression {
  int lo = 0;
  int hi = -1;
  int step = 1;
};

struct GcdResult {
  int x = 0;
  int y = 0;
  int g = 0;
};

struct Congruence {
  bool found = false;
  int offset = 0;
  int step = 0;  // the common step of both progressions
};

int MinInt(int a, int b);
int MaxInt(int a, int b);
int LastOnGrid(int a, int b, int s);
int FirstOnGridFrom(int a, int b, int s);
Progression IntersectUnit(int a, int b, int c, int d);
// a x - b y = g = gcd(a, b), 0 < x <= b for b > 0.
GcdResult ExtendedGcd(int a, int b);
Congruence SolveCongruence(int D, int s1, int s2);
Progression IntersectStrideUnit(int a, int b, int s, int c, int d);
Progression IntersectStrided(int a, int b, int s, int c, int d, int t);

}  // namespace txm::predlib
