// Rewriting of copied expressions and accesses in terms of the outermost
// variable of each association (the first one on var_stack).
#pragma once

#include <deque>
#include <unordered_map>

#include "model/records.h"

namespace txm::passes::assoc {

// The first var_stack entry whose assoc_group equals v's; null when none.
model::Var* outermost_associate(const model::Var* v);

// Null for null; else a new copy whose variables found on var_stack are
// replaced by their outermost associates: in the postfix text when there is
// one (operands naming no stacked variable stay as they are), otherwise in
// the monoms, with the text rebuilt from them.
// Copies made from one expression that come out equal in every field are
// one record: a loop copied along many call paths shares them.
model::Expression* copy_expr_normalized(const model::Expression* e);
// The same copy of a non-null e, made in r without being kept.
void normalize_into(const model::Expression* e, model::Expression& r);
// Keeps a copy made by normalize_into from source (or the equal one kept
// before) and returns the kept record.
model::Expression* keep_normalized(const model::Expression* source, model::Expression&& copy);

// Re-binds an access of a copied loop to the outermost associate of its
// variable and maps its indexes through the actual argument's access: the
// formal's index moved by the actual element's where that is exact, the
// whole range ":" in every dimension where it is not.
void bind_usage_to_assoc(model::VarAccess& access);

// The actual argument access of each formal array of the calls being merged
// (null: the call passes no access for it); set and restored per call.
std::unordered_map<const model::Var*, const model::VarAccess*>& actual_bindings();
// While set (the merge of the calls runs), a formal without a binding has
// no actual access; else the association groups' offsets are asked.
bool& bindings_only();

// Owner of the expressions made by copy_expr_normalized.
std::deque<model::Expression>& normalized_expressions();
// Drops them all (tests run several models).
void reset_normalized_expressions();

}  // namespace txm::passes::assoc
