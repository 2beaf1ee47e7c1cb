/*
 * Resets one processor's time record by zeroing all its fields.
 */
#include "predlib/proc_times.h"

namespace txm::predlib {

void ClearTimes(ProcTimes& times) { times.field.fill(0.0); }

}  // namespace txm::predlib
