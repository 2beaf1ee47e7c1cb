// The database written as SQL text that rebuilds it.
#pragma once

#include <string>
#include <vector>

#include "dbutil/shell_state.h"

namespace txm::dbutil {

// Of the whole database, or of the objects whose table is LIKE each name in
// turn. False after a failing query ("Error: ..." on standard error, no
// COMMIT line).
bool dump_database(ShellState& p, const std::vector<std::string>& tables);

}  // namespace txm::dbutil
