/*
 * Decides whether a call's effect is fully present in the merged tree, and words the reason when
 * it is not. The model is indexed once, on first need; use_of then walks a callee's own tree and
 * notes how its scalar dummies and other scalars are used. judge checks a call's arguments against
 * these notes and goes down through the calls below, stopping at the first gap. in_subtree does
 * this for the calls under a loop and adds the test for clashing names. Results are cached by the
 * addresses of model records, so the model must stay unchanged while a CallJudge is in use.
 */
#include "expert/loops/call_judge.h"

#include <algorithm>
#include <cctype>

#include "expert/loops/copy_verdicts.h"
#include "expert/loops/cp1251.h"
#include "model/globals.h"
#include "passes/assoc/call_effects.h"

namespace txm::expert::loops {

using namespace model;

namespace {

const std::vector<const Call*> kNoCalls;

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The operands of an expression's postfix text that name something.
std::vector<std::string> postfix_names(const Expression& e) {
  // Operands are separated by semicolons: "i;1;+" gives just i, since the others do not begin with
  // a letter.
  std::vector<std::string> out;
  if (!e.has_postfix) return out;
  size_t pos = 0;
  while (pos <= e.postfix.size()) {
    size_t end = e.postfix.find(';', pos);
    if (end == std::string::npos) end = e.postfix.size();
    std::string op = e.postfix.substr(pos, end - pos);
    if (!op.empty() && is_name_start(op[0])) out.push_back(op);
    pos = end + 1;
  }
  return out;
}

// The variables an index expression names, by record when its terms know
// them, else by the names of its postfix operands.
void index_vars(const Expression* e, std::vector<const Var*>& vars_out, std::vector<std::string>& names_out) {
  if (!e) return;
  // One named term is enough to leave the postfix text unread; it serves expressions whose terms
  // name nothing.
  bool by_terms = false;
  for (const Monom& m : e->monoms) {
    if (m.var_name.empty()) continue;
    by_terms = true;
    if (m.var)
      vars_out.push_back(m.var);
    else
      names_out.push_back(m.var_name);
  }
  if (!by_terms)
    for (const std::string& n : postfix_names(*e)) names_out.push_back(n);
}

int dummy_position(const Routine& unit, const Var* v) {
  for (size_t p = 0; p < unit.dummies.size(); ++p)
    if (unit.dummies[p] == v) return static_cast<int>(p);
  return -1;
}

int dummy_position(const Routine& unit, const std::string& name) {
  for (size_t p = 0; p < unit.dummies.size(); ++p)
    if (unit.dummies[p] && unit.dummies[p]->name == name) return static_cast<int>(p);
  return -1;
}

// The plain name the actual argument is, or empty.
std::string plain_name(const Expression* a) {
  if (!a) return "";
  std::string t = a->text;
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  if (t.empty() || !is_name_start(t[0])) return "";
  for (char c : t)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return "";
  return t;
}

// The name an argument's text begins with.
std::string head_name(const std::string& t) {
  size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos || !is_name_start(t[b])) return "";
  size_t e = b;
  while (e < t.size() && (std::isalnum(static_cast<unsigned char>(t[e])) || t[e] == '_' || t[e] == '$')) ++e;
  return t.substr(b, e - b);
}

}  // namespace

void CallJudge::index_model() {
  if (indexed_) return;
  indexed_ = true;
  for (const Call& c : model::calls()) calls_by_oper_[c.oper].push_back(&c);
  // An operator listed by several loops keeps the unit of the first one.
  for (const Loop& l : model::loops())
    for (int o : l.oper_ids) unit_of_oper_.emplace(o, l.routine);
}

const std::vector<const Call*>& CallJudge::calls_of(int oper) {
  index_model();
  auto it = calls_by_oper_.find(oper);
  return it == calls_by_oper_.end() ? kNoCalls : it->second;
}

// Null also when no loop lists the call's operator, because its unit is then unknown.
const Var* CallJudge::caller_var(const Call& call, const std::string& name) {
  index_model();
  auto u = unit_of_oper_.find(call.oper);
  if (u == unit_of_oper_.end()) return nullptr;
  for (const Var& v : model::vars())
    if (v.routine == u->second && v.name == name) return &v;
  return nullptr;
}

// done is set before the walk, and an element of units_ keeps its address as others are added, so
// judge can hold this reference while it goes down into other units.
CallJudge::UnitUse& CallJudge::use_of(const Routine& unit) {
  UnitUse& use = units_[&unit];
  if (use.done) return use;
  use.done = true;
  const size_t n = unit.dummies.size();
  use.written.assign(n, 0);
  use.indexed.assign(n, 0);
  use.passed.assign(n, 0);
  // A scalar of the unit that is neither a dummy nor the variable of a loop
  // around the access, named in an index or passed on.
  auto foreign = [&](const std::vector<const Loop*>& around, const Var* v) {
    if (!v || v->rank != 0 || dummy_position(unit, v) >= 0) return;
    for (const Loop* l : around)
      if (l->var == v) return;
    use.index_names.insert(v->name);
  };
  std::vector<const Loop*> around;
  // around holds the loops from the unit's root down to the current one, so that foreign can tell
  // their variables from the unit's other scalars; each push needs its pop.
  auto walk = [&](auto&& self, const Loop* l) -> void {
    if (!l) return;
    around.push_back(l);
    for (int o : l->oper_ids)
      for (const Call* c : calls_of(o)) use.calls.push_back(c);
    for (const VarAccess& a : l->var_access) {
      if (a.that) continue;  // copied up from a loop below: seen there
      const int p = dummy_position(unit, a.var);
      if (p >= 0 && a.var->rank == 0) {
        if (a.mode == 'W') use.written[static_cast<size_t>(p)] = 1;
        if (a.mode == 'x') use.passed[static_cast<size_t>(p)] = 1;
      }
      if (a.mode == 'x') foreign(around, a.var);
      std::vector<const Var*> vs;
      std::vector<std::string> names;
      for (const Expression* e : a.index) index_vars(e, vs, names);
      for (const Var* v : vs) {
        const int q = dummy_position(unit, v);
        if (q >= 0) use.indexed[static_cast<size_t>(q)] = 1;
        foreign(around, v);
      }
      // Names without a record can be compared by spelling only: first with the dummies, then with
      // the variables of the loops around. What is left counts as the unit's own.
      for (const std::string& name : names) {
        const int q = dummy_position(unit, name);
        if (q >= 0) {
          use.indexed[static_cast<size_t>(q)] = 1;
          continue;
        }
        bool loop_var = false;
        for (const Loop* c : around) loop_var = loop_var || c->var_name == name;
        if (!loop_var) use.index_names.insert(name);
      }
    }
    for (const Loop* c : l->children) self(self, c);
    around.pop_back();
  };
  walk(walk, unit.root);
  return use;
}

// Checks the dummies in order and stops at the first gap, leaving its position counted from 1.
// Calls further down are left to judge.
CallVerdict CallJudge::arguments(const Call& call, UnitUse& use) {
  CallVerdict v;
  const Routine& callee = *call.callee;
  for (size_t p = 0; p < callee.dummies.size() && v.gap == CallGap::none; ++p) {
    const Var* d = callee.dummies[p];
    if (!d) continue;
    v.position = static_cast<int>(p) + 1;
    if (d->rank != 0) {
      if (passes::assoc::unbound_actual(&call) == v.position) v.gap = CallGap::unbound_array;
      continue;
    }
    // A missing argument acts as one without a name: it is a gap if the callee writes the dummy,
    // indexes by it or passes it on.
    const Expression* a = p < call.args.size() ? call.args[p] : nullptr;
    const std::string name = plain_name(a);
    const Var* actual = name.empty() ? nullptr : caller_var(call, name);
    // An array or its element passed whole: what the callee reads or
    // writes of it is in no access of the merged tree.
    if (actual && actual->rank != 0) v.gap = CallGap::array_element;
    // An argument such as b(3) is no plain name, so the array is looked up by the name its text
    // begins with.
    if (v.gap == CallGap::none && a && !actual) {
      const Var* head = caller_var(call, head_name(a->text));
      if (head && head->rank != 0 && passes::assoc::names_variable(a->text, *head)) v.gap = CallGap::array_element;
    }
    if (v.gap != CallGap::none) break;
    if (use.written[p]) {
      v.gap = CallGap::written_scalar;
    } else if ((use.indexed[p] || use.passed[p]) && !(actual && actual->rank == 0 && name == d->name)) {
      // By name the merged tree takes the dummy for the caller's variable.
      v.gap = CallGap::renamed_scalar;
    }
  }
  // position advanced with each dummy, so it is cleared when none had a gap.
  if (v.gap == CallGap::none) v.position = 0;
  return v;
}

// Tests the body, then recursion, then the call's own arguments, then the calls below in order.
// path_ holds the units now open, which is how a unit met again is recognised.
const CallVerdict& CallJudge::judge(const Call& call) {
  auto known = verdicts_.find(&call);
  if (known != verdicts_.end()) return known->second;
  CallVerdict v;
  const Routine* callee = call.callee;
  if (!callee || !callee->root) {
    v.gap = CallGap::no_body;
  } else if (std::find(path_.begin(), path_.end(), callee) != path_.end()) {
    v.gap = CallGap::recursive;
  } else {
    UnitUse& use = use_of(*callee);
    v = arguments(call, use);
    path_.push_back(callee);
    std::vector<int> seen_opers;
    for (const Call* c : use.calls) {
      if (v.gap != CallGap::none) break;
      // The calls are listed per operator, so an operator number seen before means a second call
      // in the same statement.
      if (std::find(seen_opers.begin(), seen_opers.end(), c->oper) != seen_opers.end()) {
        v.gap = CallGap::second_call;
        v.chain = {c};
        break;
      }
      seen_opers.push_back(c->oper);
      const CallVerdict& below = judge(*c);
      if (below.gap != CallGap::none) v = below;
    }
    path_.pop_back();
  }
  // Each level puts its own call in front on the way back: if A calls B and B has no body, the
  // chain is the call of A, then the call of B. position thus belongs to the last call of the
  // chain.
  v.chain.insert(v.chain.begin(), &call);
  // A verdict found while a unit above is still open on the path holds
  // whatever the path: a unit met again lies on a cycle of its own calls.
  return verdicts_.emplace(&call, v).first->second;
}

CallVerdict CallJudge::of_operator(int oper) {
  const std::vector<const Call*>& cs = calls_of(oper);
  if (cs.size() > 1) {
    CallVerdict v;
    v.gap = CallGap::second_call;
    v.chain = {cs[1]};
    return v;
  }
  return cs.empty() ? CallVerdict() : judge(*cs.front());
}

// The names are gathered over the unit and the units it reaches. path keeps a cycle of calls from
// recursing without end.
const std::set<std::string>& CallJudge::names_below(const Routine& unit, std::vector<const Routine*>& path) {
  auto known = names_below_.find(&unit);
  if (known != names_below_.end()) return known->second;
  std::set<std::string> names = use_of(unit).index_names;
  path.push_back(&unit);
  for (const Call* c : use_of(unit).calls)
    if (c->callee && c->callee->root && std::find(path.begin(), path.end(), c->callee) == path.end()) {
      const std::set<std::string>& below = names_below(*c->callee, path);
      names.insert(below.begin(), below.end());
    }
  path.pop_back();
  return names_below_.emplace(&unit, std::move(names)).first->second;
}

CallVerdict CallJudge::in_subtree(const Loop& loop, const std::vector<std::string>& loop_vars) {
  auto it = call_opers_below_.find(&loop);
  // Only the operator list is cached for the loop; the clash test depends on loop_vars and is made
  // each time.
  if (it == call_opers_below_.end()) {
    std::vector<int> opers;
    auto walk = [&](auto&& self, const Loop* l) -> void {
      for (int o : l->oper_ids)
        if (!calls_of(o).empty()) opers.push_back(o);
      for (const Loop* c : l->children) self(self, c);
    };
    walk(walk, &loop);
    it = call_opers_below_.emplace(&loop, std::move(opers)).first;
  }
  for (int o : it->second) {
    CallVerdict v = of_operator(o);
    if (v.gap != CallGap::none) return v;
    // With no gap found, the operator has exactly one call and its callee has a body, so front and
    // the dereference below are valid.
    const Call& c = *calls_of(o).front();
    std::vector<const Routine*> path;
    const std::set<std::string>& names = names_below(*c.callee, path);
    // The test goes by spelling: a loop variable i clashes with the callee's own scalar i, though
    // they are different variables.
    for (const std::string& n : loop_vars)
      if (!n.empty() && names.count(n)) {
        v.gap = CallGap::name_clash;
        v.chain = {&c};
        v.name = n;
        return v;
      }
  }
  return CallVerdict();
}

bool CallJudge::merged_argument(const VarAccess& access) {
  if (access.mode != 'x') return false;
  const std::vector<const Call*>& cs = calls_of(access.oper);
  // of_operator also reports no gap for an operator without calls, so the list must be checked
  // first.
  return !cs.empty() && of_operator(access.oper).gap == CallGap::none;
}

std::string call_gap_text(const CallVerdict& v) {
  // The last call of the chain is the one with the gap, so the unit named in the reason is its
  // callee.
  const Call* last = v.chain.empty() ? nullptr : v.chain.back();
  const std::string unit = last && last->callee ? last->callee->name : "?";
  const std::string pos = std::to_string(v.position);
  std::string what;
  switch (v.gap) {
    case CallGap::no_body: what = "нет тела процедуры " + unit; break;
    case CallGap::recursive: what = "рекурсивный вызов процедуры " + unit; break;
    case CallGap::second_call: what = "второй вызов в операторе: процедура " + unit; break;
    case CallGap::unbound_array: what = "фактический параметр " + pos + " процедуры " + unit + " - не переменная"; break;
    case CallGap::array_element:
      what = "фактический параметр " + pos + " процедуры " + unit + " - массив или его элемент";
      break;
    case CallGap::written_scalar: what = "процедура " + unit + " меняет свой параметр " + pos; break;
    case CallGap::renamed_scalar:
      what = "параметр " + pos + " процедуры " + unit + " в индексе, а фактический параметр - другой";
      break;
    case CallGap::name_clash: what = "в процедуре " + unit + " своя переменная " + v.name; break;
    case CallGap::none: break;
  }
  std::string chain;
  for (const Call* c : v.chain) chain += (chain.empty() ? "" : " -> ") + call_site(*c);
  // Only the reason passes through cp1251; the chain of call sites is appended as it is.
  return cp1251(what + ": ") + chain;
}

}  // namespace txm::expert::loops
