#include "expert/schemes/compose_arcs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "model/expressions.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool has_var(const Expression* e) { return e && !e->monoms.empty() && expr_first_var_name(e); }

bool same_var(const Expression* p, const Expression* q) {
  return has_var(p) && has_var(q) && std::strcmp(expr_first_var_name(p), expr_first_var_name(q)) == 0;
}

// Coefficient of the variable term and the constant; a later term of either
// kind replaces an earlier one, and what is absent stays 0.
void linear_parts(const Expression* e, float& coeff, float& constant) {
  coeff = 0.0f;
  constant = 0.0f;
  if (!e) return;
  for (const Monom& m : e->monoms) {
    if (m.var_name.empty())
      constant = static_cast<float>(m.coeff);
    else
      coeff = static_cast<float>(m.coeff);
  }
}

void check_whole_array_end(const GraphNode* node, const std::vector<Expression*>& side) {
  if (!node || node->is_loop || node->dim != -1 || !node->var) return;
  if (static_cast<int>(side.size()) == node->var->rank) return;
  std::printf("error in graph\n");
  std::fflush(stdout);
  std::exit(1);
}

// First position of the list whose expression has a variable equal to that
// of e; -1 when none.
int position_of_same_var(const std::vector<Expression*>& list, const Expression* e) {
  for (size_t j = 0; j < list.size(); ++j)
    if (same_var(list[j], e)) return static_cast<int>(j);
  return -1;
}

// F1's index far_1 (beside s_1 at S in the first arc) in terms of the
// second arc's loop variables (s_2 at S, far_2 at F2).
void restate_index(Expression& r, const Expression* s_1, const Expression* far_1, const Expression* s_2,
                   const Expression* far_2, bool far_1_is_loop) {
  float a1, b1, a2, b2, a3, b3;
  linear_parts(s_1, a1, b1);
  linear_parts(s_2, a2, b2);
  if (far_1_is_loop)
    a3 = b3 = 0.0f;
  else
    linear_parts(far_1, a3, b3);
  if (a1 == 0.0f) a1 = a3 = 1.0f;
  // S's index a1*v + b1 in the first loop equals a2*w + b2 in the second, so
  // v = (a2*w + b2 - b1) / a1 and F1's index a3*v + b3 becomes c*w + d.
  float c = a3 * a2 / a1;
  float d = a3 * (b2 - b1) / a1 + b3;
  if (far_1_is_loop) return;
  const Monom* named = nullptr;
  for (const Monom& m : far_2->monoms)
    if (!m.var_name.empty()) {
      named = &m;
      break;
    }
  if (named) {
    Monom v;
    v.coeff = static_cast<int>(c);
    v.var_name = named->var_name;
    r.monoms.push_back(v);
  }
  if (!named || d != 0.0f) {
    Monom k;
    k.coeff = static_cast<int>(d);
    r.monoms.push_back(k);
  }
  r.linear = r.monoms.empty() ? 0 : 1;
}

}  // namespace

GraphArc compose_arcs(const GraphArc& a1, const GraphArc& a2) {
  GraphNode* s = arc_has_end(a2, a1.b) ? a1.b : a1.a;
  // Both oriented towards S: b is S, a the far end.
  GraphArc l1 = a1.a == s ? reversed(a1) : a1;
  GraphArc l2 = a2.a == s ? reversed(a2) : a2;

  check_whole_array_end(a1.a, a1.expr_1);
  check_whole_array_end(a1.b, a1.expr_2);
  check_whole_array_end(a2.a, a2.expr_1);
  check_whole_array_end(a2.b, a2.expr_2);

  GraphArc r;
  r.weight = a1.weight < a2.weight ? a1.weight : a2.weight;
  r.type = a1.type > a2.type ? a1.type : a2.type;
  r.owned = l1.owned;
  r.owned.insert(r.owned.end(), l2.owned.begin(), l2.owned.end());
  r.a = l1.a;
  r.b = l2.a;
  r.expr_2 = l2.expr_1;
  if (s && s->is_loop) {
    r.expr_1 = l1.expr_1;
    return r;
  }
  bool far_1_is_loop = l1.a && l1.a->is_loop;
  for (const Expression* far_1 : l1.expr_1) {
    auto e = std::make_shared<Expression>();
    e->id = -1;
    e->calculated = 0;
    int j = position_of_same_var(l1.expr_2, far_1);
    int k = -1;
    if (j >= 0 && static_cast<size_t>(j) < l2.expr_2.size()) k = position_of_same_var(l2.expr_1, l2.expr_2[j]);
    if (k < 0) {
      e->text = "x";
    } else {
      restate_index(*e, l1.expr_2[j], far_1, l2.expr_2[j], l2.expr_1[k], far_1_is_loop);
      expr_to_text(*e);
    }
    r.owned.push_back(e);
    r.expr_1.push_back(e.get());
  }
  return r;
}

}  // namespace txm::expert::schemes
