// Dumps both the expert and the analyser print the same way; their names
// are none of either program's own dumps.
#pragma once

#include "model/records.h"
#include "model/text_line.h"

namespace txm::model {

// The default task variant and its values.
void print_task_variants();
// Depth blanks and "+" for a tightly nested loop; no blanks at a negative
// depth.
void print_loop_indent(const Loop* loop, int depth);
void loop_indent_text(TextLine& line, const Loop* loop, int depth);
// "routine::NAME(dummy,dummy)" and a newline.
void print_unit_header(const Routine& u);

// How a loop's bounds print where a dump differs.
struct BoundForm {
  // A bound that cannot be computed as "## " and its text (else "#CBC#").
  bool show_text = false;
  // With show_text, a blank after the text of the last bound too.
  bool blank_after_last_text = false;
  // A missing bound is evaluated as well, which reports it.
  bool evaluate_missing = false;
};
// "first last" of a loop with a header, each bound as a whole number.
void print_loop_bounds(const Loop* loop, const BoundForm& form);
// The same, added to a line (written first where a bound is evaluated,
// since the evaluation may print).
void loop_bounds_text(TextLine& line, const Loop* loop, const BoundForm& form);

}  // namespace txm::model
