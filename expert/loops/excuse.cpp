#include "expert/loops/excuse.h"

namespace txm::expert::loops {

using namespace model;

bool is_known_reduction(const Depend& dep) {
  return dep.kind == DEP_RED && dep.var && dep.sub >= RED_SUM && dep.sub <= RED_MINLOC;
}

bool is_carried(const Depend& dep) {
  switch (dep.kind) {
    case DEP_OUT:
    case DEP_FLOW:
    case DEP_ANTI:
    case VAR_DEP_IS:
      return true;
    case DEP_RED:
      return !is_known_reduction(dep);
    default:
      return false;
  }
}

bool is_distributed(const Var* var) {
  if (!var) return false;
  for (Flag f : var->dim_local)
    if (f == 0) return true;
  return false;
}

ExcuseVerdict excuse_of(const Loop& loop, const Depend& dep, const ExcuseContext& ctx) {
  ExcuseVerdict v;
  if (!is_carried(dep)) {
    v.by = Excuse::not_carried;
    return v;
  }
  // A dependence whose variable was not found, or a reduction of no known
  // operation, is excused by nothing.
  if (!dep.var || dep.kind == DEP_RED) return v;

  for (const Depend& e : loop.depends) {
    if (&e == &dep) continue;
    if (e.kind == DEP_NO_DEP && e.var == dep.var) {
      v.by = Excuse::user;
      return v;
    }
  }
  for (const Depend& e : loop.depends) {
    if (e.kind == DEP_PRIV && e.var == dep.var) {
      v.by = Excuse::private_var;
      return v;
    }
  }
  for (const Depend& e : loop.depends) {
    if (!is_known_reduction(e)) continue;
    const bool loc = (e.sub == RED_MAXLOC || e.sub == RED_MINLOC) && e.loc_var == dep.var;
    if (e.var == dep.var || loc) {
      v.by = Excuse::reduction;
      v.reduction = &e;
      return v;
    }
  }
  // Only a distributed array's FLOW or ANTI can be carried by the directive's
  // clauses, and only at a distance the offsets prove constant.
  if ((dep.kind == DEP_FLOW || dep.kind == DEP_ANTI) && dep.var->rank > 0 && is_distributed(dep.var) &&
      ctx.distance) {
    Distance d = ctx.distance(loop, dep);
    if (d.known) {
      v.by = dep.kind == DEP_FLOW ? Excuse::across : Excuse::shadow_renew;
      v.distance = d;
    }
  }
  return v;
}

}  // namespace txm::expert::loops
