// The model of the shadow-edge exchange calls: its groups and the ACROSS loop's.
#pragma once

#include "predlib/object_tables.h"

namespace txm::predlib {

ShdGroupEntry* FindShdGroup(int id);

// Element size of the array the last insert-shadow call added; the ACROSS
// model charges its messages by it.
extern int ShdElemSize;

// The groups of the current ACROSS loop: the one holding the arrays' low
// ACROSS widths and the one holding their high widths.
extern ShdGroup* AcrossLowGroup;
extern ShdGroup* AcrossHighGroup;

}  // namespace txm::predlib
