// Choice of the next directive row of a file: the lowest line among the rows
// whose mask is not -1, the first in table order among equal lines.
#pragma once

namespace txm::generator {

// Returns the row index and masks it out, or -1 when no row is left.
int pick_next_directive(const int* lines, int rows, int* mask);

}  // namespace txm::generator
