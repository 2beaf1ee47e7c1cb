// Ranges of template positions mapped to indices on an alignment grid.
#pragma once

#include "predlib/index_range.h"

namespace txm::predlib {

// Checks that both ends of a..b lie on the alignment base + step x i; a
// range off the grid stops the process.
void MapNormal(int a, int b, int base, int step);

// The indices whose positions base + step x i are the ends of the range.
IndexRange MapRange(const IndexRange& range, int base, int step);

}  // namespace txm::predlib
