#include "model/unit_dumps.h"

#include <cstdio>

#include "model/expressions.h"
#include "model/globals.h"

namespace txm::model {

void print_loop_indent(const Loop* loop, int depth) {
  for (int k = 0; k < depth; ++k) std::printf(" ");
  if (loop->tightly) std::printf("+");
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

void print_bound(Expression* e, const char* sep, const char* text_sep, const BoundForm& form) {
  float v = e || form.evaluate_missing ? calc_expr(e) : 0.0f;
  if (e && e->calculated)
    std::printf("%d%s", static_cast<int>(v), sep);
  else if (form.show_text)
    std::printf("## %s%s", e ? e->text.c_str() : "", text_sep);
  else
    std::printf("#CBC#%s", sep);
}

}  // namespace

void print_loop_bounds(const Loop* loop, const BoundForm& form) {
  print_bound(loop->first, " ", " ", form);
  print_bound(loop->last, "", form.blank_after_last_text ? " " : "", form);
}

void print_task_variants() {
  if (default_task < 0 || static_cast<size_t>(default_task) >= task_variants.size()) return;
  const TaskVariant& t = task_variants[static_cast<size_t>(default_task)];
  std::printf("task %d '%s' '%s'  total=%d\n", default_task, t.name.c_str(), t.comment.c_str(),
              static_cast<int>(task_variants.size()));
  for (const TaskValue& v : t.values)
    std::printf("task var %d.%s = %d\n", v.var ? v.var->routine : -1, v.var_name.c_str(), v.value);
}

}  // namespace txm::model
