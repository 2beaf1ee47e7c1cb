// Why the main unit's arrays have no distribution: the lines a run that
// writes no version ends with.
#pragma once

#include <string>
#include <vector>

#include "expert/schemes/reaches.h"

namespace txm::expert::schemes {

// One line per array of the main unit that no reach distributes, with its
// cause. Taken while the array graph still holds the arrays' nodes.
std::vector<std::string> undistributed_causes(const Reaches& reaches);

// The causes of the last data-distribution step.
std::vector<std::string>& last_undistributed();  // the current run's

// "No version was written" and the causes, when the main unit has no
// version.
void print_no_version_lines();

}  // namespace txm::expert::schemes
