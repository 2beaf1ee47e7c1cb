#include "expert/loops/unit_names.h"

#include <algorithm>

#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::loops {

using namespace model;

namespace {

// A linear index that names no variable of the loops strictly between the
// access's origin and the holder; any other form may run over them.
bool fixed_below(const Expression* e, const Loop* from, const Loop* holder) {
  if (!e || !e->linear || e->monoms.empty()) return false;
  for (const Loop* l = from; l && l != holder; l = l->parent)
    for (const Monom& m : e->monoms)
      if (!m.var_name.empty() && m.var_name == l->var_name) return false;
  return true;
}

// A linear index whose variables are all the unit's.
bool named_in_unit(const Expression* e, int unit) {
  if (!e || !e->linear || e->monoms.empty() || e->text == ":") return false;
  for (const Monom& m : e->monoms)
    if (!m.var_name.empty() && (!m.var || m.var->routine != unit)) return false;
  return true;
}

}  // namespace

const VarAccess* source_access(const VarAccess& a) {
  const VarAccess* origin = a.that ? a.that : &a;
  const Loop* l = loop_of_operator(origin->oper);
  if (!l) return nullptr;
  for (const VarAccess& x : l->var_access)
    if (!x.that && x.id == origin->id) return &x;
  return nullptr;
}

int unit_of_operator(int oper) {
  const Loop* l = loop_of_operator(oper);
  return l ? l->routine : -1;
}

const Var* member_in_unit(const Var* v, int unit) {
  if (!v) return nullptr;
  if (v->routine == unit) return v;
  const Var* found = nullptr;
  for (const std::vector<Var*>& g : associations) {
    if (std::find(g.begin(), g.end(), v) == g.end()) continue;
    for (const Var* m : g) {
      if (!m || m->routine != unit || m == found) continue;
      if (found) return nullptr;
      found = m;
    }
    break;
  }
  return found;
}

UnitAccess access_in_unit(const VarAccess& a, const Loop* holder, int unit) {
  UnitAccess out;
  const VarAccess* src = source_access(a);
  if (src && src->var && unit_of_operator(src->oper) == unit) {
    // Written in this unit: its own array and indexes.
    out.var = src->var;
    out.exact = true;
    for (const Expression* e : src->index) {
      const bool keep = !holder || !a.that || fixed_below(e, a.that_loop, holder);
      out.index.push_back(keep ? e : nullptr);
      out.exact = out.exact && keep;
    }
    return out;
  }
  if (!src && !a.that && a.var && a.var->routine == unit) {
    // A model without loaded statements: the access is the unit's own.
    out.var = a.var;
    out.exact = true;
    out.index.assign(a.index.begin(), a.index.end());
    return out;
  }
  // Written in a unit it calls: the unit's name of the array; the merged
  // indexes where they name only the unit's variables.
  out.var = member_in_unit(a.var, unit);
  if (!out.var) return out;
  out.exact = out.var == a.var;
  for (size_t d = 0; d < static_cast<size_t>(std::max(out.var->rank, 0)); ++d) {
    const Expression* e = out.var == a.var && d < a.index.size() ? a.index[d] : nullptr;
    const bool whole = e && e->text == ":";
    if (!named_in_unit(e, unit)) e = nullptr;
    out.exact = out.exact && (e || whole);
    out.index.push_back(e);
  }
  return out;
}

std::string unit_access_text(const UnitAccess& u, const std::string& whole) {
  std::string t = (u.var ? u.var->name : std::string()) + "(";
  for (size_t d = 0; d < u.index.size(); ++d) {
    const Expression* e = u.index[d];
    t += (d ? "," : "") + (!e || e->text == ":" ? whole : e->text);
  }
  return t + ")";
}

}  // namespace txm::expert::loops
