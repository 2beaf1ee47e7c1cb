// Dumps both the expert and the analyser print the same way; their names
// are none of either program's own dumps.
#pragma once

#include "model/records.h"

namespace txm::model {

// The default task variant and its values.
void print_task_variants();
// Depth blanks and "+" for a tightly nested loop; no blanks at a negative
// depth.
void print_loop_indent(const Loop* loop, int depth);
// "routine::NAME(dummy,dummy)" and a newline.
void print_unit_header(const Routine& u);

}  // namespace txm::model
