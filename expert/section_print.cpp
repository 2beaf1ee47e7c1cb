/*
 * Looks up a variable's section in a loop and prints sections for the trace.
 */
#include "expert/section_print.h"

#include <cstdio>

namespace txm::expert {

using namespace model;

namespace {

const char* text_of(const Expression* e) { return e ? e->text.c_str() : "#"; }

}  // namespace

ArraySection* find_array_section(Loop& loop, const Var* var, char mode) {
  // Any mode other than 'W' means the reads.
  auto& list = mode == 'W' ? loop.writes : loop.reads;
  for (ArraySection& s : list)
    if (s.var == var) return &s;
  return nullptr;
}

void print_array_section(const ArraySection* section) {
  if (!section) return;
  const Var* v = section->var;
  std::printf("%d:%s", v ? v->routine : -1, v ? v->name.c_str() : "");
  if (section->low.empty()) return;
  std::printf("(");
  for (size_t d = 0; d < section->low.size(); ++d) {
    const Expression* lo = section->low[d];
    const Expression* hi = d < section->high.size() ? section->high[d] : nullptr;
    if (d) std::printf(", ");
    if (lo && hi && lo->text == hi->text)
      std::printf("%s", lo->text.c_str());
    else
      std::printf("%s:%s", text_of(lo), text_of(hi));
  }
  std::printf(")");
}

}  // namespace txm::expert
