// Index expressions the association passes form from others: the formal's
// index moved by the actual element's, and a one-trip loop's variable
// replaced by its value.
#pragma once

#include "model/records.h"

namespace txm::passes::assoc {

// a + b + constant as a new linear expression, marked unsaved (its id is
// given when its rows are written); null when a or b is not linear.
model::Expression* linear_sum(const model::Expression* a, const model::Expression* b, int constant);

// e with var replaced by value; null when e is not linear.
model::Expression* substituted(const model::Expression* e, const model::Var* var, const model::Expression* value);

// The expression is the constant 1.
bool is_one(const model::Expression* e);

// Owner of the expressions made here.
void reset_index_forms();

}  // namespace txm::passes::assoc
