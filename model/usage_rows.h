// The rows of one access: its index rows and its usage row on the loop's
// header operator, with the trace line before them. The callers decide
// whether the access is to be written and keep the usage_up link.
#pragma once

#include "model/records.h"

namespace txm::model {

// An access of no var is written with var id 0, or NULL with null_var_null.
void write_usage_rows(const VarAccess& access, const Loop& loop, bool null_var_null);

}  // namespace txm::model
