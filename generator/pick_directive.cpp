#include "generator/pick_directive.h"

namespace txm::generator {

int pick_next_directive(const int* lines, int rows, int* mask) {
  if (rows <= 0) return -1;
  int result = -1;
  for (int i = 0; i < rows; ++i) {
    if (mask[i] == -1) continue;
    // No upper bound: a source may have any number of lines.
    if (result < 0 || lines[i] < lines[result]) result = i;
  }
  if (result >= 0) mask[result] = -1;
  return result;
}

}  // namespace txm::generator
