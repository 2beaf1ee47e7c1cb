// The data-distribution step of the expert: reaches from the array graph or
// a user grouping, deadlock deletion, the arrays to distribute and their
// ways, the schemes and one parallel version per scheme with its
// DISTRIBUTE, ALIGN and INHERIT directives.
#pragma once

namespace txm::expert::schemes {

// Fills the main program unit's list of versions and last_grouping. False
// after its message when a limit on the schemes or a user grouping's ways
// stop the run.
bool find_data_distr();

}  // namespace txm::expert::schemes
