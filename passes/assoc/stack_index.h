// Look-ups on var_stack by name, by variable and by association group. The
// association pass keeps an index beside the stack while it pushes and pops
// it; outside the pass, or when the stack was changed behind the index,
// the look-ups scan the stack as it stands.
#pragma once

#include <cstddef>
#include <string>

#include "model/records.h"

namespace txm::passes::assoc {

// Indexes var_stack as it stands; the look-ups use the index until stop.
void stack_index_start();
// var_stack grew by its entries from position `from` on.
void stack_index_pushed(size_t from);
// var_stack was cut back to `size` entries.
void stack_index_popped(size_t size);
void stack_index_stop();

// The entry nearest the top with the name; null when none.
model::Var* top_stacked_by_name(const std::string& name);
bool is_stacked(const model::Var* v);
// The entry nearest the bottom of the association group; null when none.
model::Var* first_stacked_of_group(int group);

}  // namespace txm::passes::assoc
