#include "analyser/dependence.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "analyser/analyser_state.h"
#include "analyser/depend_rows.h"
#include "analyser/privacy.h"
#include "analyser/storage.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/usage_print.h"
#include "progdb/access.h"

namespace txm::analyser {

using namespace model;
using namespace progdb;

namespace {

bool has_terms(const Expression* e) { return e && !e->monoms.empty(); }

const Monom* constant_term(const Expression* e) {
  for (const Monom& m : e->monoms)
    if (m.var_name.empty()) return &m;
  return nullptr;
}

bool user_keeps_scalar(const Loop* loop, const Var* var) {
  for (const Depend& d : loop->depends)
    if (d.var == var && (d.kind == DEP_RED || d.kind == DEP_NO_PRIV || d.kind == DEP_F_PRIV || d.kind == DEP_L_PRIV))
      return true;
  return false;
}

// Any term names a variable the loop writes: such an index is unknown
// across iterations.
bool names_varying(const Expression* e, const VaryingNames& varying) {
  if (!e || varying.empty()) return false;
  for (const Monom& m : e->monoms)
    if (!m.var_name.empty() && varying.count(m.var_name)) return true;
  return false;
}

// The first dimension whose index in the access runs with the loop variable.
int loop_dimension(const Loop* loop, const VarAccess& w) {
  int rank = w.var->rank;
  if (static_cast<int>(w.index.size()) < rank) {
    std::printf("idx.size=%d var.rank=%d\n", static_cast<int>(w.index.size()), rank);
    print_usage(w);
    std::printf("\n");
    return -1;
  }
  for (int d = 0; d < rank; ++d) {
    if (names_var(w.index[static_cast<size_t>(d)], loop->var_name)) return d;
  }
  return -1;
}

// An index that is no linear form (an array element, a function call) may
// name any element in any iteration. ":" (a copied-up access over a whole
// dimension) keeps its own handling.
bool has_unknown_index(const VarAccess& w) {
  for (const Expression* e : w.index)
    if (e && !e->linear && e->text != ":") return true;
  return false;
}

}  // namespace

int expr_offset(const Expression* e1, const Expression* e2, bool& ok) {
  ok = true;
  if (!has_terms(e1) || !has_terms(e2) || !terms_within(e2, e1) || !terms_within(e1, e2)) {
    ok = false;
    return 0;
  }
  const Monom* c1 = constant_term(e1);
  const Monom* c2 = constant_term(e2);
  return (c1 ? c1->coeff : 0) - (c2 ? c2->coeff : 0);
}

int find_offset(const VarAccess& w, const VarAccess& x, int dim, bool& ok) {
  ok = true;
  size_t d = static_cast<size_t>(dim);
  if (dim < 0 || d >= w.index.size() || d >= x.index.size()) {
    ok = false;
    return 0;
  }
  const Expression* we = w.index[d];
  const char* wv = expr_first_var_name(we);
  bool matched = false;
  for (const Expression* xe : x.index) {
    if (!has_terms(we) || !has_terms(xe)) continue;
    const char* xv = expr_first_var_name(xe);
    if ((wv && xv && std::string(wv) == xv) || (!wv && !xv)) {
      matched = true;
      break;
    }
  }
  if (!matched || !w.var || !x.var) {
    ok = false;
    return 0;
  }
  if (w.var->name == x.var->name) return expr_offset(we, x.index[d], ok);
  // Accesses of two arrays are never paired here.
  std::printf("DADED: Offset unknown - no path in tree for these nodes\n");
  ok = false;
  return 0;
}

VaryingNames varying_names(const Loop* loop) {
  VaryingNames out;
  // A write of a variable that shares storage changes its partners too.
  for (const VarAccess& a : loop->var_access)
    if (a.var && a.var->rank == 0 && a.mode != 'R')
      for (const Var* p : storage_partners(a.var))
        if (p->name != loop->var_name) out.insert(p->name);
  for (const VarAccess& a : loop->var_access)
    if (a.var && a.var->rank == 0 && a.mode != 'R' && a.var->name != loop->var_name) out.insert(a.var->name);
  return out;
}

namespace {

// The passes of the index test over the first `rank` indexes of both
// accesses. The first: a dimension not indexed by the loop variable lv at a
// constant non-zero distance keeps the two accesses apart in every
// iteration.
bool apart_in_a_fixed_dimension(const std::string& lv, int rank, const VarAccess& w, const VarAccess& x,
                                const VaryingNames& varying) {
  for (int d = 0; d < rank; ++d) {
    const Expression* xe = x.index[static_cast<size_t>(d)];
    const Expression* we = w.index[static_cast<size_t>(d)];
    if (!expr_first_var_name(xe) || names_var(xe, lv) || names_var(we, lv)) continue;
    if (names_varying(xe, varying) || names_varying(we, varying)) continue;
    bool ok = false;
    int off = find_offset(w, x, d, ok);
    if (ok && off != 0) return true;
  }
  return false;
}

// The second pass: one index of the loop variable at distance 0 touches an
// element only within one iteration.
bool met_within_one_iteration(const std::string& lv, int rank, const VarAccess& w, const VarAccess& x,
                              const VaryingNames& varying) {
  for (int d = 0; d < rank; ++d) {
    if (!names_var(x.index[static_cast<size_t>(d)], lv)) continue;
    if (names_varying(x.index[static_cast<size_t>(d)], varying) || names_varying(w.index[static_cast<size_t>(d)], varying))
      continue;
    bool ok = false;
    int off = find_offset(w, x, d, ok);
    if (ok && off == 0) return true;
  }
  return false;
}

}  // namespace

bool proved_independent(const Loop* loop, const VarAccess& w, const VarAccess& x, const VaryingNames& varying) {
  // Two variables that share storage are compared as one storage: through
  // the element shift their layouts give, else at a distance not known.
  if (w.var != x.var) {
    long shift = 0;
    if (!w.var || !x.var || x.index.size() != 1 || !has_terms(x.index[0]) || !element_shift(w.var, x.var, shift))
      return false;
    Expression moved = *x.index[0];
    bool added = false;
    for (Monom& m : moved.monoms)
      if (m.var_name.empty() && !added) {
        m.coeff += static_cast<int>(shift);
        added = true;
      }
    if (!added) {
      Monom c;
      c.coeff = static_cast<int>(shift);
      moved.monoms.push_back(c);
    }
    VarAccess as_w = x;
    as_w.var = w.var;
    as_w.index = {&moved};
    return proved_independent(loop, w, as_w, varying);
  }
  int rank = w.var ? w.var->rank : 0;
  // A whole-array access (fewer indexes than the rank) may touch any element.
  if (static_cast<int>(w.index.size()) < rank || static_cast<int>(x.index.size()) < rank) return false;
  if (loop->var_name.empty()) return false;
  return apart_in_a_fixed_dimension(loop->var_name, rank, w, x, varying) ||
         met_within_one_iteration(loop->var_name, rank, w, x, varying);
}

void analyse_loop(Loop* loop) {
  std::printf("start analyze %d loop\n", loop->line);
  bool single = loop->first && loop->last && !loop->first->text.empty() && !loop->last->text.empty() &&
                loop->first->text == loop->last->text;
  if (!single) {
    // The accesses of each variable, in list order.
    std::unordered_map<const Var*, std::vector<size_t>> of_var;
    for (size_t i = 0; i < loop->var_access.size(); ++i) of_var[loop->var_access[i].var].push_back(i);
    VaryingNames varying = varying_names(loop);
    // The accesses of var and of every variable sharing storage with it.
    std::unordered_map<const Var*, std::vector<size_t>> storage_of;
    auto same_storage = [&](const Var* var) -> const std::vector<size_t>& {
      auto it = storage_of.find(var);
      if (it != storage_of.end()) return it->second;
      std::vector<size_t> all = of_var[var];
      for (const auto& [other, at] : of_var)
        if (may_share_storage(var, other)) all.insert(all.end(), at.begin(), at.end());
      std::sort(all.begin(), all.end());
      return storage_of.emplace(var, std::move(all)).first->second;
    };
    for (size_t i = 0; i < loop->var_access.size(); ++i) {
      const VarAccess& w = loop->var_access[i];
      if (w.mode != 'W' || !w.var) continue;
      Var* var = w.var;
      if (var->rank == 0) {
        add_depend_usage(VAR_DEP_IS, RED_OUT, loop, var, -1, w, false);
        if (!user_keeps_scalar(loop, var) && scalar_private(loop, var))
          add_depend_usage(DEP_PRIV, RED_NONE, loop, var, -1, w, true);
        continue;
      }
      int d = loop_dimension(loop, w);
      if (d < 0) {
        add_depend_usage(VAR_DEP_IS, RED_OUT, loop, var, -1, w, true);
        // An unknown index can meet the other accesses across iterations.
        if (!has_unknown_index(w)) continue;
      } else if (names_varying(w.index[static_cast<size_t>(d)], varying)) {
        // The loop's index moves with a variable the loop writes: one write
        // can touch one element in several iterations.
        add_depend_usage(VAR_DEP_IS, RED_OUT, loop, var, -1, w, true);
      }
      const std::vector<size_t>& same = same_storage(var);
      for (size_t j : same) {
        const VarAccess& x = loop->var_access[j];
        if (j == i || x.mode != 'R') continue;
        if (proved_independent(loop, w, x, varying)) continue;
        add_depend_usages(VAR_DEP_IS, RED_REGULAR, loop, var, -1, w, x, true);
        std::printf("out FLOW ANTI RW!! loop=%d var=%s dim=%d\n", loop->line, var->name.c_str(), var->rank);
      }
      for (size_t j : same) {
        const VarAccess& x = loop->var_access[j];
        if (j == i || x.mode != 'W') continue;
        if (proved_independent(loop, w, x, varying)) continue;
        add_depend_usages(VAR_DEP_IS, RED_OUT, loop, var, -1, w, x, true);
        std::printf("out depend!! loop=%d var=%s dim=%d\n", loop->line, var->name.c_str(), var->rank);
      }
    }
  }
  write_reason_rows();
  for (Loop* c : loop->children) analyse_loop(c);
}

void analyse_all_loops() {
  for (Routine& r : routines()) {
    if (!r.root) continue;
    for (Loop* c : r.root->children) analyse_loop(c);
  }
}

}  // namespace txm::analyser
