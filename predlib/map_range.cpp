/*
 * Turns a range of positions into the indices that reach its ends on the grid base + step x i.
 * MapRange calls MapNormal first, so an end off the grid stops the process before any index is
 * returned.
 */
#include "predlib/map_range.h"

#include <sstream>

#include "predlib/stop.h"

namespace txm::predlib {

namespace {

struct Ends {
  int a, b, x, y;
};

Ends Normalised(int a, int b, int c, int d) {
  PredictorAssert(d != 0, "str != 0", "indexrange");
  if (d > 0 && b < a) b = a - d;
  if (d < 0 && a < b) a = d + b;
  return {a, b, (a - c) / d, (b - c) / d};
}

}  // namespace

void MapNormal(int a, int b, int c, int d) {
  Ends e = Normalised(a, b, c, d);
  std::ostringstream os;
  // Division truncates, so multiplying back exposes a bad end: position 6 on base 2, step 3 gives
  // index 1, which is position 5.
  if (c + d * e.x != e.a)
    os << "map normal has serious problems\n" << "x(=" << e.a << ") != base(=" << c << ") + x1(="
       << e.x << ") * str(=" << d << ")";
  else if (c + d * e.y != e.b)
    os << "map normal has serious problems\n" << "y(=" << e.b << ") != base(=" << c << ") + y1(="
       << e.y << ") * str(=" << d << ")";
  else
    return;
  PredictorStop(os.str());
}

IndexRange MapRange(const IndexRange& range, int base, int step) {
  MapNormal(range.Lower, range.Upper, base, step);
  Ends e = Normalised(range.Lower, range.Upper, base, step);
  return e.x <= e.y ? IndexRange(e.x, e.y, 1) : IndexRange(e.y, e.x, 1);
}

}  // namespace txm::predlib
