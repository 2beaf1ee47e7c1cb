// What merging a call carries besides the callee's loops and accesses: the
// callee's input/output and a STOP reach the loops that hold the call, and
// a call whose array argument stayed unbound is remembered, since the
// merged tree then misses part of what the call does.
#pragma once

#include "model/records.h"

namespace txm::passes::assoc {

// The loop holding a call takes on what the callee's merged body does:
// input/output, and the STOP that may end the program inside it (an EXIT
// dependence on the callee's body).
void carry_callee_effects(model::Loop* holder, const model::Loop* callee_body);
// What a merged child carries in from its calls reaches its parent.
void carry_child_effects(model::Loop* parent, const model::Loop* child);

// An array dummy of the call (position from 1) whose actual is bound to no
// variable: a constant, an expression, or missing.
void note_unbound_actual(const model::Call* call, int position);
// The first such position of the call; 0 when every array dummy was bound.
int unbound_actual(const model::Call* call);

// Whether the actual argument's text is a plain reference of the variable:
// its name alone or with subscripts, nothing around them.
bool names_variable(const std::string& actual_text, const model::Var& var);

void reset_call_effects();

}  // namespace txm::passes::assoc
