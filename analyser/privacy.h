// Which written scalars of a loop are private: no iteration reads a value an
// earlier one wrote, and the value is not used after the loop.
#pragma once

#include "model/records.h"

namespace txm::analyser {

// Reads the control transfers (branches) over the open database.
void read_control_transfers();

// True when var may get a PRIV row in the loop (an original loop or a merged
// copy, which share the id). A dummy argument, a COMMON variable or one that
// shares storage counts as used after the loop.
bool scalar_private(const model::Loop* loop, const model::Var* var);

void reset_privacy();

}  // namespace txm::analyser
