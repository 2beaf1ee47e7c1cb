// Dependences between iterations of every loop, from the index expressions
// of the accesses to one variable.
#pragma once

#include "model/records.h"

namespace txm::analyser {

void analyse_all_loops();
void analyse_loop(model::Loop* loop);

// The constant difference e1 - e2 of two index expressions with the same
// variable terms (both ways); ok := 0 when they have other terms.
int expr_offset(const model::Expression* e1, const model::Expression* e2, bool& ok);

// The constant distance between the two accesses in dimension dim.
int find_offset(const model::VarAccess& write, const model::VarAccess& other, int dim, bool& ok);

// True when the index test proves that the two accesses of one array never
// touch one element in different iterations of the loop.
bool proved_independent(const model::Loop* loop, const model::VarAccess& write, const model::VarAccess& other);

}  // namespace txm::analyser
