// The analyser's loader: the program database into the shared model, in the
// analyser's order and smaller form, with the user directives written as
// dependence rows on the way.
#pragma once

#include "model/records.h"

namespace txm::analyser {

// Clears and fills the model's lists over one connection; may end the
// process (smth wrong, ERROR: no such expression, the directive stops).
void get_tables();

// The loop whose operators hold the operator; null when none.
model::Loop* loop_of_oper(int oper);

}  // namespace txm::analyser
