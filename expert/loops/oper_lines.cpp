/*
 * Gives the source line of an operator in a loop by scanning the loop's lists or, while an
 * OperLines object lives, through the map of the newest one; outer_ chains nested objects, so they
 * must be destroyed in reverse order of creation.
 */
#include "expert/loops/oper_lines.h"

namespace txm::expert::loops {

namespace {

OperLines* current = nullptr;

size_t listed(const model::Loop& l) { return l.oper_ids.size() < l.oper_lines.size() ? l.oper_ids.size() : l.oper_lines.size(); }

}  // namespace

int own_line(const model::Loop& l, int oper) {
  if (current) return current->line_of(l, oper);
  for (size_t k = 0; k < listed(l); ++k)
    if (l.oper_ids[k] == oper) return l.oper_lines[k];
  return l.line;
}

OperLines::OperLines() : outer_(current) { current = this; }

OperLines::~OperLines() { current = outer_; }

int OperLines::line_of(const model::Loop& l, int oper) {
  auto made = lines_.find(&l);
  if (made == lines_.end()) {
    made = lines_.emplace(&l, std::unordered_map<int, int>()).first;
    // emplace keeps a repeated operator's first line, as the scan does.
    for (size_t k = 0; k < listed(l); ++k) made->second.emplace(l.oper_ids[k], l.oper_lines[k]);
  }
  auto found = made->second.find(oper);
  return found != made->second.end() ? found->second : l.line;
}

}  // namespace txm::expert::loops
