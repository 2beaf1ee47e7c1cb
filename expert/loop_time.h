#pragma once

#include "model/records.h"

namespace txm::expert {

// Iterations of DO v = first, last, step as the DO statement counts them:
// whole iterations, (last - first + step) / step, 0 when the loop runs no
// time. A step of 0 counts as 1. The replay of a version counts a
// fraction instead (fractional_trip_count).
long do_trip_count(long first, long last, long step);

// Estimated time of one iteration of the loop with the loops nested in it,
// in the unit of loops.F_time (microseconds). Unknown bounds count as
// first 1, last 10, step 1.
double calc_loop_time(const model::Loop* loop);

}  // namespace txm::expert
