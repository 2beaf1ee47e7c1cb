// The Spec comments list: loop by loop, the properties the user recorded
// (private and reduction variables, independence, iteration counts).
#pragma once

#include <string>

#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"
#include "visualizer/models/list_model.h"

namespace txm::vismodels {

void CreateSpecCommentsList(ListModel& list);
// Every unit is taken.
void FillSpecComments(ListModel& list, viscore::CReadLoops& loops, viscore::CReadGeneralRouts& routs,
                      const std::string& db_name);

}  // namespace txm::vismodels
