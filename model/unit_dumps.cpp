/*
 * Prints loop indents, unit headers, loop bounds and the default task variant as trace text. The
 * loop pieces come in pairs: one function appends to a caller's TextLine, the other builds a line
 * of its own and writes it. Unit headers and task variants go straight through printf, so a line
 * under construction has to be written before they are called, or the trace loses its order.
 */
#include "model/unit_dumps.h"

#include <cstdio>

#include "model/expressions.h"
#include "model/globals.h"

namespace txm::model {

void loop_indent_text(TextLine& line, const Loop* loop, int depth) {
  line.blanks(depth);
  if (loop->tightly) line.ch('+');
}

void print_loop_indent(const Loop* loop, int depth) {
  TextLine line;
  loop_indent_text(line, loop, depth);
  line.write();
}

void print_unit_header(const Routine& u) {
  std::printf("routine::%s(", u.name.c_str());
  for (size_t k = 0; k < u.dummies.size(); ++k) {
    if (k) std::printf(",");
    if (u.dummies[k]) std::printf("%s", u.dummies[k]->name.c_str());
  }
  std::printf(")\n");
}

namespace {

void bound_text(TextLine& line, Expression* e, const char* sep, const char* text_sep, const BoundForm& form) {
  float v = 0.0f;
  if (e || form.evaluate_missing) {
    line.write();  // the evaluation may report
    v = calc_expr(e);
  }
  // Only the calculated flag decides for the number, so a missing bound takes a text form even
  // after it was evaluated. The cast cuts toward zero: 2.9 prints as 2.
  if (e && e->calculated)
    line.number(static_cast<int>(v)).text(sep);
  else if (form.show_text)
    line.text("## ").text(e ? e->text.c_str() : "").text(text_sep);
  else
    line.text("#CBC#").text(sep);
}

}  // namespace

void loop_bounds_text(TextLine& line, const Loop* loop, const BoundForm& form) {
  bound_text(line, loop->first, " ", " ", form);
  bound_text(line, loop->last, "", form.blank_after_last_text ? " " : "", form);
}

void print_loop_bounds(const Loop* loop, const BoundForm& form) {
  TextLine line;
  loop_bounds_text(line, loop, form);
  line.write();
}

void print_task_variants() {
  // With no variants loaded the size is 0, so every index is turned away and nothing prints.
  if (default_task() < 0 || static_cast<size_t>(default_task()) >= task_variants().size()) return;
  const TaskVariant& t = task_variants()[static_cast<size_t>(default_task())];
  std::printf("task %d '%s' '%s'  total=%d\n", default_task(), t.name.c_str(), t.comment.c_str(),
              static_cast<int>(task_variants().size()));
  for (const TaskValue& v : t.values)
    std::printf("task var %d.%s = %d\n", v.var ? v.var->routine : -1, v.var_name.c_str(), v.value);
}

}  // namespace txm::model
