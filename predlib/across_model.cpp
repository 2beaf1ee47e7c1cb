// The ACROSS pipeline model.
#include "predlib/comm_cost.h"
#include "predlib/loop_block.h"

namespace txm::predlib {

// The pipeline model and its simulation are still to come; until then an
// ACROSS loop's second execution call books nothing of its own.
void CommCost::ModelAcross(double, int, std::vector<LoopBlock>&, int) {}

}  // namespace txm::predlib
