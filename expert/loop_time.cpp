/*
 * Estimates a loop's time recursively: its own time plus, for each child loop, the child's
 * estimate multiplied by its trip count.
 */
#include "expert/loop_time.h"

#include <cstdio>

#include "model/expressions.h"
#include "model/text_line.h"

namespace txm::expert {

using namespace model;

long do_trip_count(long first, long last, long step) {
  if (step == 0) step = 1;
  // From 1 to 10 by 3 gives (10 - 1 + 3) / 3 = 4 trips; an empty range such as 5 to 1 by 1 gives
  // -3, returned as 0.
  long n = (last - first + step) / step;
  return n > 0 ? n : 0;
}

double calc_loop_time(const Loop* loop) {
  if (!loop) return 0.0;
  double t = static_cast<double>(loop->time);
  for (const Loop* c : loop->children) {
    double a = calc_loop_time(c);
    long last = static_cast<long>(calc_expr_or(c->last, 10.0f));
    long first = static_cast<long>(calc_expr_or(c->first, 1.0f));
    long step = static_cast<long>(calc_expr_or(c->step, 1.0f));
    t += static_cast<double>(do_trip_count(first, last, step)) * a;
    TextLine().text("calc loop line=").number(loop->line).text(" res=").fixed(t, 0).ch('\n').write();
  }
  return t;
}

}  // namespace txm::expert
