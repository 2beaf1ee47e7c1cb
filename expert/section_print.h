// The short form of one array section for the trace.
#pragma once

#include "model/records.h"

namespace txm::expert {

// The written (mode 'W') or read section of the variable in the loop; null
// when none.
model::ArraySection* find_array_section(model::Loop& loop, const model::Var* var, char mode);
// "%d:%s" and "(lo:hi, x)" per dimension; nothing for null.
void print_array_section(const model::ArraySection* section);

}  // namespace txm::expert
