// The predictions' rows of the version writer: the distinct processor grids
// (grids, griddims) and the predicted times (parperf), one row for the
// program and one per loop of each prediction.
#pragma once

#include <vector>

namespace txm::expert::versions {

// Prints every prediction with its loops' times.
void print_predictions();
// Collects the distinct grids in order of first use and writes them; ids
// follow the largest one already stored, so a second run's rows name only
// its own grids.
void write_grids();
// The parperf rows of every prediction; the machines' ids must be set.
void write_parperf();

}  // namespace txm::expert::versions
