// The short form of one array section for the trace.
#pragma once

#include "model/records.h"

namespace txm {

// The written (mode 'W') or read section of the variable in the loop; null
// when none.
ArraySection* find_array_section(Loop& loop, const Var* var, char mode);
// "%d:%s" and "(lo:hi, x)" per dimension; nothing for null.
void print_array_section(const ArraySection* section);

}  // namespace txm
