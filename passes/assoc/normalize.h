// Rewriting of copied expressions and accesses in terms of the outermost
// variable of each association (the first one on var_stack).
#pragma once

#include <deque>

#include "model/records.h"

namespace txm::passes::assoc {

// The first var_stack entry whose assoc_group equals v's; null when none.
model::Var* outermost_associate(const model::Var* v);

// Null for null; else a new copy whose variables found on var_stack are
// replaced by their outermost associates: in the postfix text when there is
// one (operands naming no stacked variable stay as they are), otherwise in
// the monoms, with the text rebuilt from them.
model::Expression* copy_expr_normalized(const model::Expression* e);

// Re-binds an access of a copied loop to the outermost associate of its
// variable and maps its indexes through the actual argument's access.
void bind_usage_to_assoc(model::VarAccess& access);

// Owner of the expressions made by copy_expr_normalized.
std::deque<model::Expression>& normalized_expressions();

}  // namespace txm::passes::assoc
