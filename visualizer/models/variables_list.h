// The Variables list: the variables declared in the chosen units with the
// optional columns of the variable-columns dialog.
#pragma once

#include <array>
#include <string>

#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_vars.h"
#include "visualizer/models/list_model.h"

namespace txm::vismodels {

// chosen[i] for the columns 3 to 9 ("Type" .. "Distribute").
using VariableColumns = std::array<bool, 10>;

void CreateVariablesList(ListModel& list, const VariableColumns& chosen);

// Every unit with a line that the filter chooses, once, in the reader's
// order; each row is inserted at the top, so the last unit's last variable
// comes first.
void FillVariables(ListModel& list, const VariableColumns& chosen, const std::string& filter,
                   viscore::CReadVars& vars, viscore::CReadGeneralRouts& routs, const std::string& db_name);

}  // namespace txm::vismodels
