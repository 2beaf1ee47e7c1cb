#include "model/usage_print.h"

#include <cstdio>

namespace txm::model {

namespace {

const char* text_of(const Expression* e) { return e ? e->text.c_str() : "#"; }

}  // namespace

void print_usage(const VarAccess& access) {
  const Var* v = access.var;
  std::printf("%c>%d:%s", access.mode, v ? v->routine : -1, v ? v->name.c_str() : "");
  if (access.index.empty()) return;
  std::printf("(");
  for (size_t k = 0; k < access.index.size(); ++k) std::printf("%s%s", k ? ", " : "", text_of(access.index[k]));
  std::printf(")");
}

}  // namespace txm::model
