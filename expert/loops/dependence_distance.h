// The constant distance of a FLOW or ANTI dependence, from the offsets
// between the reads and the writes it names.
#pragma once

#include "expert/loops/excuse.h"
#include "model/records.h"

namespace txm::expert::loops {

// Known only when the dependence has at least one read and one write of its
// variable in the loop (those it names, else every access of the variable in
// the loop and the loops below it) and every read lies at a constant offset from
// every write in every dimension. low holds how far reads lie behind the
// writes, high how far ahead.
Distance dependence_distance(const model::Loop& loop, const model::Depend& dep);

}  // namespace txm::expert::loops
