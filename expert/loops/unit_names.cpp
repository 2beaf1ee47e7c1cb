#include "expert/loops/unit_names.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "model/globals.h"
#include "model/run_state.h"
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

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(a[k])) != std::toupper(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

// The scalar of the unit an actual argument's text is, alone and unadorned.
const Var* scalar_actual(int unit, const Expression* a) {
  if (!a) return nullptr;
  std::string t = a->text;
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  for (const Var& v : vars())
    if (v.routine == unit && v.rank == 0 && same_name(v.name, t)) return &v;
  return nullptr;
}

// The calls made in the holder's merged subtree: a callee's statements
// join the loops that hold its call.
std::vector<const Call*> calls_below(const Loop& holder) {
  std::unordered_set<int> opers;
  auto walk = [&](auto&& self, const Loop* l) -> void {
    opers.insert(l->oper_ids.begin(), l->oper_ids.end());
    for (const Loop* c : l->children) self(self, c);
  };
  walk(walk, &holder);
  std::vector<const Call*> out;
  for (const Call& c : calls())
    if (opers.count(c.oper)) out.push_back(&c);
  return out;
}

// The unit's variable that a scalar of a unit called below the holder
// stands for there: a dummy is followed up through the actuals of every
// such call of its unit, which must all name one variable. Null for a
// local or COMMON scalar of a callee, an actual that is no plain variable,
// calls that disagree, or a recursion.
const Var* scalar_in_unit(const Var* v, int unit, const std::vector<const Call*>& below,
                          std::vector<const Var*>& path) {
  if (!v || v->rank != 0) return nullptr;
  if (v->routine == unit) return v;
  if (std::find(path.begin(), path.end(), v) != path.end()) return nullptr;
  const Routine* r = find_routine(v->routine);
  if (!r) return nullptr;
  const auto at = std::find(r->dummies.begin(), r->dummies.end(), v);
  if (at == r->dummies.end()) return nullptr;
  const size_t p = static_cast<size_t>(at - r->dummies.begin());
  path.push_back(v);
  const Var* found = nullptr;
  bool known = true;
  for (const Call* c : below) {
    if (c->callee != r) continue;
    const Var* actual = scalar_actual(unit_of_operator(c->oper), p < c->args.size() ? c->args[p] : nullptr);
    const Var* up = scalar_in_unit(actual, unit, below, path);
    if (!up || (found && up != found)) {
      known = false;
      break;
    }
    found = up;
  }
  path.pop_back();
  return known ? found : nullptr;
}

// A linear index whose variables are all the unit's. Below a holder, a
// callee's dummy counts where the calls bind it to the unit's variable of
// its own name: the index's text then reads alike in the unit.
bool named_in_unit(const Expression* e, int unit, const Loop* holder, std::vector<const Call*>& below,
                   bool& below_known) {
  if (!e || !e->linear || e->monoms.empty() || e->text == ":") return false;
  for (const Monom& m : e->monoms) {
    if (m.var_name.empty() || (m.var && m.var->routine == unit)) continue;
    if (!m.var || !holder) return false;
    if (!below_known) below = calls_below(*holder), below_known = true;
    std::vector<const Var*> path;
    const Var* bound = scalar_in_unit(m.var, unit, below, path);
    if (!bound || !same_name(bound->name, m.var_name)) return false;
  }
  return true;
}

}  // namespace

namespace {

// A large loop's own accesses by id (the first of each), for the run: a loop
// calling a routine of many kernels is asked once per merged access. Made
// again when the loop's list has grown or shrunk since.
struct SourceIndexPart {
  struct Loaded {
    size_t size = 0;
    std::unordered_map<int, const VarAccess*> by_id;
  };
  std::unordered_map<const Loop*, Loaded> loops;
};
constexpr size_t kIndexedFrom = 64;  // shorter lists are scanned

}  // namespace

const VarAccess* source_access(const VarAccess& a) {
  const VarAccess* origin = a.that ? a.that : &a;
  const Loop* l = loop_of_operator(origin->oper);
  if (!l) return nullptr;
  if (l->var_access.size() < kIndexedFrom) {
    for (const VarAccess& x : l->var_access)
      if (!x.that && x.id == origin->id) return &x;
    return nullptr;
  }
  SourceIndexPart::Loaded& own = run_state().part<SourceIndexPart>().loops[l];
  if (own.size != l->var_access.size()) {
    own.by_id.clear();
    for (const VarAccess& x : l->var_access)
      if (!x.that) own.by_id.emplace(x.id, &x);
    own.size = l->var_access.size();
  }
  auto found = own.by_id.find(origin->id);
  return found == own.by_id.end() ? nullptr : found->second;
}

int unit_of_operator(int oper) {
  const Loop* l = loop_of_operator(oper);
  return l ? l->routine : -1;
}

const Var* member_in_unit(const Var* v, int unit) {
  if (!v) return nullptr;
  if (v->routine == unit) return v;
  const Var* found = nullptr;
  for (const std::vector<Var*>& g : associations()) {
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
  std::vector<const Call*> below;
  bool below_known = false;
  for (size_t d = 0; d < static_cast<size_t>(std::max(out.var->rank, 0)); ++d) {
    const Expression* e = out.var == a.var && d < a.index.size() ? a.index[d] : nullptr;
    const bool whole = e && e->text == ":";
    if (!named_in_unit(e, unit, holder, below, below_known)) e = nullptr;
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
