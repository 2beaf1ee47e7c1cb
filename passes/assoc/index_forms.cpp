/*
 * Forms new linear expressions by adding the terms of existing ones into a list with one entry per
 * variable name. Sum and substitution share one finishing step, which drops cancelled terms,
 * rewrites the text and stores the result. Results live in a deque, so pointers to them survive
 * later additions and become invalid at the reset.
 */
#include "passes/assoc/index_forms.h"

#include <deque>
#include <string>

#include "model/expressions.h"

namespace txm::passes::assoc {

using namespace model;

namespace {

std::deque<Expression>& made() {
  static std::deque<Expression> store;
  return store;
}

bool linear_terms(const Expression* e) { return e && e->linear && !e->monoms.empty(); }

void add_term(Expression& r, const Monom& m, int factor) {
  // Constants carry an empty variable name, so they merge by the same comparison as named terms.
  for (Monom& t : r.monoms)
    if (t.var_name == m.var_name) {
      t.coeff += factor * m.coeff;
      return;
    }
  Monom n = m;
  n.coeff *= factor;
  r.monoms.push_back(n);
}

Expression* keep(Expression r) {
  // Terms that cancel go; a constant 0 stays only when nothing else does.
  std::vector<Monom> terms;
  for (const Monom& m : r.monoms)
    if (m.coeff != 0) terms.push_back(m);
  if (terms.empty()) {
    Monom zero;
    terms.push_back(zero);
  }
  r.monoms = terms;
  r.linear = 1;
  r.has_postfix = false;
  r.postfix.clear();
  r.calculated = 1;
  expr_to_text(r);
  r.id = 0;  // given when its rows are written
  r.unsaved = 1;
  made().push_back(r);
  return &made().back();
}

}  // namespace

void reset_index_forms() { made().clear(); }

bool is_one(const Expression* e) {
  if (!e) return false;
  if (e->text == "1") return true;
  return linear_terms(e) && e->monoms.size() == 1 && e->monoms[0].var_name.empty() && e->monoms[0].coeff == 1;
}

Expression* linear_sum(const Expression* a, const Expression* b, int constant) {
  if (!linear_terms(a) || !linear_terms(b)) return nullptr;
  Expression r;
  for (const Monom& m : a->monoms) add_term(r, m, 1);
  for (const Monom& m : b->monoms) add_term(r, m, 1);
  Monom c;
  c.coeff = constant;
  add_term(r, c, 1);
  return keep(r);
}

Expression* substituted(const Expression* e, const Var* var, const Expression* value) {
  if (!linear_terms(e) || !var) return nullptr;
  bool named = false;
  for (const Monom& m : e->monoms) named = named || m.var_name == var->name;
  // With nothing to replace, the caller gets e itself rather than a copy, and value is not even
  // checked, so the result must not be modified.
  if (!named) return const_cast<Expression*>(e);
  if (!linear_terms(value)) return nullptr;
  Expression r;
  for (const Monom& m : e->monoms) {
    if (m.var_name != var->name) {
      add_term(r, m, 1);
      continue;
    }
    for (const Monom& v : value->monoms) add_term(r, v, m.coeff);
  }
  return keep(r);
}

}  // namespace txm::passes::assoc
