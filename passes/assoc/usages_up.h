// Every loop gets the accesses of the loops nested in it, with the index
// over a child loop's variable widened to the child's whole range.
#pragma once

#include "model/records.h"

namespace txm::passes::assoc {

// usages_up on each child of every unit's body.
void all_usages_up();

// Copies the accesses of the loop's children (their own and those copied
// into them) into the loop, children first.
void usages_up(model::Loop* loop);

// The last expression whose text is ":"; null when there is none.
model::Expression* whole_range_expression();

// Back to the state before any pass (tests run several models).
void reset_usages_up_state();

}  // namespace txm::passes::assoc
