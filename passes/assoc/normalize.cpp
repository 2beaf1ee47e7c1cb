#include "passes/assoc/normalize.h"

#include "model/expressions.h"
#include "model/globals.h"

namespace txm::passes::assoc {

using namespace model;

std::deque<Expression>& normalized_expressions() {
  static std::deque<Expression> store;
  return store;
}

Var* outermost_associate(const Var* v) {
  if (!v) return nullptr;
  for (Var* s : var_stack)
    if (s && s->assoc_group == v->assoc_group) return s;
  return nullptr;
}

namespace {

Var* stacked_by_name(const std::string& name) {
  for (size_t i = var_stack.size(); i-- > 0;)
    if (var_stack[i] && var_stack[i]->name == name) return var_stack[i];
  return nullptr;
}

bool stacked(const Var* v) {
  for (size_t i = var_stack.size(); i-- > 0;)
    if (var_stack[i] == v) return true;
  return false;
}

bool keeps_operand(const std::string& op) {
  char c = op[0];
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

}  // namespace

Expression* copy_expr_normalized(const Expression* e) {
  if (!e) return nullptr;
  std::deque<Expression>& store = normalized_expressions();
  store.push_back(*e);
  Expression& r = store.back();
  if (e->has_postfix) {
    std::string out;
    size_t pos = 0;
    const std::string& p = e->postfix;
    while (pos <= p.size()) {
      size_t end = p.find(';', pos);
      if (end == std::string::npos) end = p.size();
      std::string op = p.substr(pos, end - pos);
      pos = end + 1;
      if (op.empty()) continue;
      if (!keeps_operand(op)) {
        Var* v = stacked_by_name(op);
        Var* outer = v ? outermost_associate(v) : nullptr;
        if (outer) op = outer->name;
      }
      out += op;
      out += ";";
    }
    r.postfix = out;
    return &r;
  }
  if (!r.monoms.empty()) {
    for (Monom& m : r.monoms) {
      if (!m.var || !stacked(m.var)) continue;
      Var* outer = outermost_associate(m.var);
      if (!outer) continue;
      m.var = outer;
      m.var_name = outer->name;
    }
    expr_to_text(r);
  }
  return &r;
}

void bind_usage_to_assoc(VarAccess& x) {
  VarAccess* actual = nullptr;
  bool found = false;
  for (size_t g = 0; g < associations.size() && !found; ++g) {
    for (size_t j = 0; j < associations[g].size(); ++j) {
      if (associations[g][j] != x.var) continue;
      if (g < association_offsets.size() && j < association_offsets[g].size()) actual = association_offsets[g][j];
      found = true;
      break;
    }
  }
  if (Var* outer = outermost_associate(x.var)) x.var = outer;

  size_t k = 0;
  if (actual) {
    while (k < x.index.size() && k < actual->index.size() && actual->index[k] && actual->index[k]->text == "1") {
      x.index[k] = copy_expr_normalized(x.index[k]);
      ++k;
    }
    // The actual argument's further indexes replace or extend the formal's.
    for (; k < actual->index.size(); ++k) {
      Expression* e = copy_expr_normalized(actual->index[k]);
      if (k < x.index.size())
        x.index[k] = e;
      else
        x.index.push_back(e);
    }
  }
  for (; k < x.index.size(); ++k) x.index[k] = copy_expr_normalized(x.index[k]);
}

}  // namespace txm::passes::assoc
