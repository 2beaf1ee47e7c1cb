// The rows of an expression a pass made (its text, postfix and linear
// terms), written once, when an access first names it.
#pragma once

#include "model/records.h"

namespace txm::model {

// Gives e an id and writes its rows when it is marked unsaved; clears the
// mark.
void write_made_expression(Expression& e);

}  // namespace txm::model
