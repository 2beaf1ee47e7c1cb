// The depth-first walk over a window of the program-unit reader that the
// Calls tree and the call-tree arrangements of the Characteristics list
// share: the main program at depth 1, below each record the records found
// under it, in the order the reader gives them.
#pragma once

#include <functional>

#include "visualizer/core/read_general_routs.h"

namespace txm::vismodels {

struct WalkVisitor {
  // A record found at a depth (1 for the first); is_loop for loop records.
  std::function<void(int record, int depth, int is_loop)> visit;
  // The walk left the record at depth: the records below it are done.
  std::function<void(int depth)> leave;
};

// Window 0: the main program and the calls; 2: with the loops.
void walk_window(viscore::CReadGeneralRouts& routs, int window, const WalkVisitor& visitor);

}  // namespace txm::vismodels
