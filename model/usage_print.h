// The short form of one access for the trace.
#pragma once

#include "model/records.h"

namespace txm::model {

// "%c>%d:%s" (mode, routine id, name) and "(i, j)" with the index texts.
void print_usage(const VarAccess& access);

}  // namespace txm::model
