// The consistency of a unit read back from a work file.
#pragma once

#include <string>

#include "frontend/unit_model.h"

namespace txm::frontend {

// Every local index of the unit must name a row of the unit. Throws
// FrontError(file, line, ...) otherwise.
void check_unit(const UnitModel& u, const std::string& file, int line);

}  // namespace txm::frontend
