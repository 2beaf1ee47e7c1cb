// Dependences between iterations of every loop, from the index expressions
// of the accesses to one variable.
#pragma once

#include <string>
#include <unordered_set>

#include "model/records.h"

namespace txm::analyser {

void analyse_all_loops();
void analyse_loop(model::Loop* loop);

// The constant difference e1 - e2 of two index expressions with the same
// variable terms (both ways); ok := 0 when they have other terms.
int expr_offset(const model::Expression* e1, const model::Expression* e2, bool& ok);

// The constant distance between the two accesses in dimension dim.
int find_offset(const model::VarAccess& write, const model::VarAccess& other, int dim, bool& ok);

// Names of the scalars the loop writes (or passes on), its own variable
// left out: an index naming one of them is not known across iterations.
using VaryingNames = std::unordered_set<std::string>;
VaryingNames varying_names(const model::Loop* loop);

// True when the index test proves that the two accesses of one array never
// touch one element in different iterations of the loop.
bool proved_independent(const model::Loop* loop, const model::VarAccess& write, const model::VarAccess& other,
                        const VaryingNames& varying = {});

}  // namespace txm::analyser
