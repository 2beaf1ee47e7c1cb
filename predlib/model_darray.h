// The model of the distributed-array calls: the look-up of an array.
#pragma once

#include "predlib/object_tables.h"

namespace txm::predlib {

// The array's entry, or null.
DArrayEntry* FindArray(int id);

}  // namespace txm::predlib
