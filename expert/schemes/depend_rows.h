// Dependence rows the expert's analyses can record: a depends row with its
// Depend on the loop, and the dep_usage rows of the accesses that cause it.
// The database must be open.
#pragma once

#include "model/records.h"

namespace txm::expert::schemes {

// Sub RED_REGULAR records a FLOW dependence, RED_OUT an OUT one, kind DEP_PRIV
// a private variable; where several hold the last wins, one id further each.
// Returns the new row's id; -1 and nothing recorded when none holds.
int add_depend(int kind, int sub, model::Loop& loop, model::Var& var, int dim);
// As add_depend, then the access and its dep_usage row.
void add_depend_usage(int kind, int sub, model::Loop& loop, model::Var& var, int dim,
                      const model::VarAccess& access);
// As add_depend, then both accesses and one dep_usage row each.
void add_depend_usages(int kind, int sub, model::Loop& loop, model::Var& var, int dim,
                       const model::VarAccess& first, const model::VarAccess& second);

}  // namespace txm::expert::schemes
