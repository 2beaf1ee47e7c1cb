#include "passes/assoc/normalize.h"

#include "model/expressions.h"
#include "model/globals.h"
#include "passes/assoc/assoc_options.h"
#include "passes/assoc/index_forms.h"
#include "passes/assoc/stack_index.h"
#include "passes/assoc/usages_up.h"

namespace txm::passes::assoc {

using namespace model;

std::deque<Expression>& normalized_expressions() {
  static std::deque<Expression> store;
  return store;
}

Var* outermost_associate(const Var* v) { return v ? first_stacked_of_group(v->assoc_group) : nullptr; }

namespace {

bool keeps_operand(const std::string& op) {
  char c = op[0];
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

}  // namespace

namespace {

// Every field of the two records equal: copies made from one expression
// under the same associations (one loop copied along many call paths)
// are then one record.
bool same_monom(const Monom& a, const Monom& b) {
  return a.id == b.id && a.coeff == b.coeff && a.var_name == b.var_name && a.var == b.var && a.ok == b.ok;
}

bool same_expression(const Expression& a, const Expression& b) {
  if (a.id != b.id || a.text != b.text || a.has_postfix != b.has_postfix || a.postfix != b.postfix ||
      a.linear != b.linear || a.calculated != b.calculated || a.unsaved != b.unsaved ||
      a.monoms.size() != b.monoms.size())
    return false;
  for (size_t i = 0; i < a.monoms.size(); ++i)
    if (!same_monom(a.monoms[i], b.monoms[i])) return false;
  return true;
}

// The copies kept so far, by the expression they were made from.
std::unordered_map<const Expression*, std::vector<Expression*>>& copies_by_source() {
  static std::unordered_map<const Expression*, std::vector<Expression*>> copies;
  return copies;
}

}  // namespace

void normalize_into(const Expression* e, Expression& r) {
  r = *e;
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
        Var* v = top_stacked_by_name(op);
        Var* outer = v ? outermost_associate(v) : nullptr;
        if (outer) op = outer->name;
      }
      out += op;
      out += ";";
    }
    r.postfix = out;
    return;
  }
  if (!r.monoms.empty()) {
    for (Monom& m : r.monoms) {
      if (!m.var || !is_stacked(m.var)) continue;
      Var* outer = outermost_associate(m.var);
      if (!outer) continue;
      m.var = outer;
      m.var_name = outer->name;
    }
    expr_to_text(r);
  }
}

Expression* keep_normalized(const Expression* source, Expression&& copy) {
  std::vector<Expression*>& made = copies_by_source()[source];
  // An expression a pass made is written as a row of its own per copy.
  if (!copy.unsaved)
    for (Expression* c : made)
      if (same_expression(*c, copy)) return c;
  std::deque<Expression>& store = normalized_expressions();
  store.push_back(std::move(copy));
  made.push_back(&store.back());
  return &store.back();
}

Expression* copy_expr_normalized(const Expression* e) {
  if (!e) return nullptr;
  Expression r;
  normalize_into(e, r);
  return keep_normalized(e, std::move(r));
}

void reset_normalized_expressions() {
  normalized_expressions().clear();
  copies_by_source().clear();
}

std::unordered_map<const Var*, const VarAccess*>& actual_bindings() {
  static std::unordered_map<const Var*, const VarAccess*> bound;
  return bound;
}

bool& bindings_only() {
  static bool only = false;
  return only;
}

namespace {

// The actual argument's access for a formal array: the call being merged
// when it bound one, else the association group's offset.
const VarAccess* actual_of(const Var* formal) {
  auto b = actual_bindings().find(formal);
  if (b != actual_bindings().end()) return b->second;
  if (bindings_only()) return nullptr;
  for (size_t g = 0; g < associations().size(); ++g)
    for (size_t j = 0; j < associations()[g].size(); ++j)
      if (associations()[g][j] == formal)
        return g < association_offsets().size() && j < association_offsets()[g].size() ? association_offsets()[g][j] : nullptr;
  return nullptr;
}

bool bound_is_one(const Var* v, size_t d) {
  return d >= v->low.size() || !v->low[d] || is_one(v->low[d]);
}

bool same_extent(const Var* a, const Var* b, size_t d) {
  if (d >= a->low.size() || d >= a->hi.size() || d >= b->low.size() || d >= b->hi.size()) return false;
  if (!a->low[d] || !a->hi[d] || !b->low[d] || !b->hi[d]) return false;
  if (a->hi[d]->text == b->hi[d]->text && a->low[d]->text == b->low[d]->text) return true;
  float ea = calc_expr(a->hi[d]) - calc_expr(a->low[d]);
  bool known = a->hi[d]->calculated && a->low[d]->calculated;
  float eb = calc_expr(b->hi[d]) - calc_expr(b->low[d]);
  return known && b->hi[d]->calculated && b->low[d]->calculated && ea == eb;
}

void bind_with_depth(VarAccess& x, int depth);

// The formal's index moved to the actual element: X(I) of a dummy passed
// A(J) is A(J+I-1). Exact for lower bounds 1 and leading extents equal to
// the actual's; any other index is the whole range.
void map_through_actual(VarAccess& x, const Var* formal, const VarAccess& actual_in, int depth) {
  VarAccess base = actual_in;
  bind_with_depth(base, depth + 1);  // the actual in terms of the outermost variable
  int rank = x.var ? x.var->rank : 0;
  size_t r = static_cast<size_t>(formal->rank);
  size_t R = static_cast<size_t>(rank);
  std::vector<Expression*> from = base.index;
  bool exact = base.var == x.var && x.index.size() == r && r <= R && (from.empty() || from.size() == R);
  for (size_t d = 0; exact && d < r; ++d) exact = bound_is_one(formal, d) && (d + 1 == r || same_extent(formal, x.var, d));
  std::vector<Expression*> out;
  for (size_t d = 0; exact && d < R; ++d) {
    Expression* at = from.empty() ? nullptr : from[d];
    if (d >= r) {
      out.push_back(at ? at : whole_range_expression());
      continue;
    }
    Expression* own = copy_expr_normalized(x.index[d]);
    Expression* e = !at || is_one(at) ? own : linear_sum(at, own, -1);
    if (!e) exact = false;
    out.push_back(e);
  }
  if (!exact) out.assign(R, whole_range_expression());
  x.index = out;
}

// Two variables of one storage group (EQUIVALENCE, COMMON) whose elements
// coincide index by index.
bool same_place(const Var* a, const Var* b) {
  const AssocOptions& o = assoc_options();
  if (o.same_place) return o.same_place(a, b);
  // Without layouts: arrays of one name and shape in two units' COMMON.
  if (a->routine == b->routine || a->rank != b->rank || a->low.size() != b->low.size() || a->hi.size() != b->hi.size())
    return false;
  for (size_t d = 0; d < a->low.size(); ++d) {
    if (!a->low[d] || !b->low[d] || !a->hi[d] || !b->hi[d]) return false;
    if (a->low[d]->text != b->low[d]->text || a->hi[d]->text != b->hi[d]->text) return false;
  }
  return true;
}

void bind_with_depth(VarAccess& x, int depth) {
  const Var* formal = x.var;
  const VarAccess* actual = depth < 32 ? actual_of(formal) : nullptr;
  Var* outer = outermost_associate(x.var);
  if (outer) x.var = outer;
  if (actual && formal && formal->rank > 0 && !x.index.empty()) {
    map_through_actual(x, formal, *actual, depth);
    return;
  }
  // Re-bound through shared storage rather than this call's argument: only
  // where the two variables' elements coincide; else the access keeps its
  // own variable, whose storage the analysis compares as such.
  if (formal && outer && outer != formal && !same_place(formal, outer)) x.var = const_cast<Var*>(formal);
  for (Expression*& e : x.index) e = copy_expr_normalized(e);
}

}  // namespace

void bind_usage_to_assoc(VarAccess& x) { bind_with_depth(x, 0); }

}  // namespace txm::passes::assoc
