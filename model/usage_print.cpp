#include "model/usage_print.h"

namespace txm::model {

void usage_text(TextLine& line, const VarAccess& access) {
  const Var* v = access.var;
  line.ch(access.mode).ch('>').number(v ? v->routine : -1).ch(':');
  if (v) line.text(v->name.c_str());
  if (access.index.empty()) return;
  line.ch('(');
  for (size_t k = 0; k < access.index.size(); ++k) {
    if (k) line.text(", ");
    line.text(access.index[k] ? access.index[k]->text.c_str() : "#");
  }
  line.ch(')');
}

void print_usage(const VarAccess& access) {
  TextLine line;
  usage_text(line, access);
  line.write();
}

}  // namespace txm::model
