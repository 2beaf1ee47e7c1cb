// Short forms of one access and one array section for the trace.
#pragma once

#include "model/records.h"

namespace txm {

// "%c>%d:%s" (mode, routine id, name) and "(i, j)" with the index texts.
void print_usage(const VarAccess& access);
// The written (mode 'W') or read section of the variable in the loop; null
// when none.
ArraySection* find_array_section(Loop& loop, const Var* var, char mode);
// "%d:%s" and "(lo:hi, x)" per dimension; nothing for null.
void print_array_section(const ArraySection* section);

}  // namespace txm
