// The expert's loader: reads the program database prog_name into the
// model's global containers, resolving ids into pointers. It reports
// inconsistent rows and goes on; only a few inconsistencies end the process.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace txm::expert {

void get_tables();

// After the calls are merged and the accesses copied up: the writes that the
// merge put into loops of the main unit's tree (a callee's write, bound to
// the caller's variable) clear not_write_in_loops and priv as a loop's own
// writes do when the model is loaded; a PRIV dependence on any variable of
// the same storage keeps priv.
void derive_merged_write_flags(const model::Loop* root);

// Appends the lines of the operators of every branches row (from, to).
void read_branches(std::vector<int>& from, std::vector<int>& to);

// Writes one use (and its index rows, and its usage_up link) into the open
// database unless its id is in usage already.
void db_write_var_access(const model::VarAccess& access, const model::Loop& loop);

}  // namespace txm::expert
