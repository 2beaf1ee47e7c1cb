// Offsets between two accesses under the version under work, through the
// array graph's find_offset.
#pragma once

#include "model/records.h"

namespace txm::expert::loops {

// How far the read's index in dimension dim lies beyond the write's; ok
// clear when it cannot be told, also where the version's alignment ties the
// read's dimension to no dimension of the written array, and for two
// arrays that the version distributes apart (no common root).
int version_offset(const model::VarAccess& read, const model::VarAccess& write, int dim, bool& ok);

}  // namespace txm::expert::loops
