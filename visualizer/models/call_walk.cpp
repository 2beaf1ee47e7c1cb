#include "visualizer/models/call_walk.h"

#include <vector>

namespace txm::vismodels {

void walk_window(viscore::CReadGeneralRouts& routs, int window, const WalkVisitor& visitor) {
  routs.SetWindow(window);
  std::vector<int> path;  // the records from the first one down to the current parent
  int current = 0, same_line = 0, sibling = 0;
  // Every step either finds a record the walk has not found before or
  // climbs, so the walk ends; the bound guards against a reader that loops.
  for (long steps = 0; steps <= 4L * routs.record_count() + 4; ++steps) {
    int is_loop = 0, found = 0;
    if (routs.GetNextChild(same_line, sibling, current, is_loop, found)) {
      path.push_back(found);
      if (visitor.visit) visitor.visit(found, static_cast<int>(path.size()), is_loop);
      current = found;
      same_line = sibling = 0;
      continue;
    }
    if (same_line == 1) {
      same_line = 0;
      sibling = 1;
      continue;
    }
    if (path.empty()) return;
    current = path.back();
    path.pop_back();
    if (visitor.leave) visitor.leave(static_cast<int>(path.size()) + 1);
    if (path.empty()) return;
    same_line = sibling = 1;
  }
}

}  // namespace txm::vismodels
