/*
 * Verifies that the index links between the tables of a unit stay within those tables, so that
 * later code can follow them without bounds checks. Table sizes are taken once, then each kind of
 * record is tested against them. The first bad link ends the check with an exception that names
 * the kind of record, and the unit itself is never changed.
 */
#include "frontend/unit_check.h"

#include "frontend/error.h"

namespace txm::frontend {

void check_unit(const UnitModel& u, const std::string& file, int line) {
  auto bad = [&](const char* what) { throw FrontError(file, line, std::string("inconsistent unit: ") + what); };
  auto in = [](int i, size_t n, bool null_ok) {
    // With null_ok, -1 stands for "no row"; other negatives fail. The sign is tested before the
    // cast, which would turn a negative index into a huge one.
    return (null_ok && i == -1) || (i >= 0 && static_cast<size_t>(i) < n);
  };
  size_t nv = u.vars.size(), ne = u.exprs.size(), nl = u.loops.size(), no = u.opers.size(), nu = u.usages.size();
  // Loop 0 is the unit's body and the root of the loop tree, so it must exist and have no parent.
  if (nl == 0 || u.loops[0].parent != -1) bad("no unit body");
  for (const ExprRec& e : u.exprs)
    for (const Monom& m : e.monoms)
      if (!in(m.var, nv, true)) bad("monom");
  for (const DimRec& d : u.dims)
    if (!in(d.var, nv, false) || !in(d.low, ne, false) || !in(d.high, ne, false)) bad("dims");
  for (const AtrRec& a : u.atrs)
    if (!in(a.var, nv, false)) bad("atr");
  for (int d : u.dummies)
    if (!in(d, nv, true)) bad("dummy");
  for (const CommonRec& c : u.commons)
    for (int v : c.vars)
      if (!in(v, nv, false)) bad("common");
  for (const auto& g : u.equivs)
    for (int v : g)
      if (!in(v, nv, false)) bad("equivalence");
  for (size_t i = 0; i < nl; ++i) {
    const LoopRec& l = u.loops[i];
    // A parent must come before its child: loop 2 may name 0 or 1, not 2 or 3. This rules out
    // cycles, so a walk up the parents ends at loop 0.
    if (i > 0 && (l.parent < 0 || static_cast<size_t>(l.parent) >= i)) bad("loop parent");
    if (!in(l.var, nv, true) || !in(l.first, ne, true) || !in(l.last, ne, true) || !in(l.step, ne, true))
      bad("loop");
  }
  for (const OperRec& o : u.opers)
    if (!in(o.loop, nl, false)) bad("operator");
  for (const BranchRec& b : u.branches)
    if (!in(b.from, no, false) || !in(b.to, no, false)) bad("branch");
  for (const UsageRec& us : u.usages) {
    if (!in(us.oper, no, false) || !in(us.var, nv, false)) bad("usage");
    if (us.mode != 'R' && us.mode != 'W' && us.mode != 'N') bad("usage mode");
    for (int e : us.indexes)
      if (!in(e, ne, false)) bad("index");
  }
  for (const CallRec& c : u.calls) {
    // The callee is held by name, not by index, so it can only be tested for being present.
    if (!in(c.oper, no, false) || c.callee.empty()) bad("call");
    for (int e : c.args)
      if (!in(e, ne, false)) bad("argument");
  }
  for (const ExprUseRec& e : u.expr_uses)
    if (!in(e.expr, ne, false) || !in(e.usage, nu, false)) bad("expression use");
  for (const IoRec& i : u.ios)
    if (!in(i.oper, no, false)) bad("io");
  for (const UserDirRec& d : u.userdirs)
    if (!in(d.oper, no, false)) bad("userdir");
  // The loop is required, but var and loc may each be -1.
  for (const DependRec& d : u.depends)
    if (!in(d.loop, nl, false) || !in(d.var, nv, true) || !in(d.loc, nv, true)) bad("depends");
}

}  // namespace txm::frontend
