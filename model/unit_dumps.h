// Dumps both the expert and the analyser print the same way; they hold no
// loop argument, so a file of either program's own loop dumps can include it.
#pragma once

#include "model/records.h"

namespace txm {

// The default task variant and its values.
void print_task_variants();
// "routine::NAME(dummy,dummy)" and a newline.
void print_unit_header(const Routine& u);

}  // namespace txm
