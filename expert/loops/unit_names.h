// Accesses named in the program unit a directive is written into. The
// merged tree names every access by the outermost associate of its array,
// its indexes mapped through the actual arguments into the caller's terms;
// a directive in a called unit's file names the unit's own array with the
// indexes written there, and one in a caller's file names no variable of a
// unit it calls.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

// The loaded access a merged one stands for: the statement's own record for
// an access of the loop, that of its innermost origin for one copied up from
// a loop below; null when the loaded model holds none.
const model::VarAccess* source_access(const model::VarAccess& a);

// The unit (routines id) of the statement that holds the operator; -1 when
// no loaded loop holds it.
int unit_of_operator(int oper);

// The array as the unit names it: itself when it is the unit's, else the one
// member of its association group declared there; null when the unit has
// none or several (which one stands for it depends on the call).
const model::Var* member_in_unit(const model::Var* v, int unit);

struct UnitAccess {
  const model::Var* var = nullptr;  // null: the unit has no name for the array
  // Per dimension of var, in the unit's names; null where only the whole
  // dimension can be named.
  std::vector<const model::Expression*> index;
  // Every index as the access has it (none widened to the whole dimension).
  bool exact = false;
};

// The access `a`, held by loop `holder` of the merged tree, in the names of
// unit `unit`. With a holder the directive goes before the holder's header,
// so indexes over the variables of loops below it name the whole dimension;
// without one it goes before the access's own statement. A callee's scalar
// dummy in a merged index names the unit's variable of its name where every
// call below the holder binds it to that variable.
UnitAccess access_in_unit(const model::VarAccess& a, const model::Loop* holder, int unit);

// "NAME(i,j)", a whole dimension written as `whole`.
std::string unit_access_text(const UnitAccess& u, const std::string& whole);

}  // namespace txm::expert::loops
