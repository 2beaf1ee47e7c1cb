// The Characteristics list: program units or loops, their place and level
// number, the predicted times of each chosen version and the loops'
// properties, in one of four arrangements (units or loops; one row per
// unit, or rows along the call tree from the main program).
#pragma once

#include <string>

#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"
#include "visualizer/models/characteristics_settings.h"
#include "visualizer/models/list_model.h"

namespace txm::vismodels {

// The columns for the settings; records their count for sorting.
void CreateCharacteristicsList(ListModel& list, const CharacteristicsSettings& settings);

// Empties the list and fills it; the loop reader is loaded from db_name and
// released again.
void FillCharacteristics(ListModel& list, const CharacteristicsSettings& settings, viscore::CReadLoops& loops,
                         viscore::CReadGeneralRouts& routs, const std::string& db_name);

}  // namespace txm::vismodels
