// The Decisions list: for one parallel version, the loops of the chosen
// units with the reasons the expert recorded for them, cut into rows of
// about 80 characters, and the variables those reasons name.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"
#include "visualizer/models/list_model.h"

namespace txm::vismodels {

void CreateDecisionsList(ListModel& list, const std::string& scheme_name);

// The pieces of a decision text: P = length / 80; one piece when P is 0,
// else P + 1 pieces, each from its start to the first blank at or after
// start + 80 (or the end), the next starting at that blank.
std::vector<std::string> cut_decision_text(const std::string& text);

void FillDecisions(ListModel& list, const std::string& filter, int scheme_id, viscore::CReadLoops& loops,
                   viscore::CReadGeneralRouts& routs, const std::string& db_name);

}  // namespace txm::vismodels
