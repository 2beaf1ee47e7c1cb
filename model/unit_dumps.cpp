#include "model/unit_dumps.h"

#include <cstdio>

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

void print_task_variants() {
  if (default_task < 0 || static_cast<size_t>(default_task) >= task_variants.size()) return;
  const TaskVariant& t = task_variants[static_cast<size_t>(default_task)];
  std::printf("task %d '%s' '%s'  total=%d\n", default_task, t.name.c_str(), t.comment.c_str(),
              static_cast<int>(task_variants.size()));
  for (const TaskValue& v : t.values)
    std::printf("task var %d.%s = %d\n", v.var ? v.var->routine : -1, v.var_name.c_str(), v.value);
}

}  // namespace txm::model
