// Reals in the predictor's trace lines.
#pragma once

#include <string>

namespace txm::predlib {

// Appends v as "%.Nf" prints it, N = digits: the same text, without
// printf's cost per real (the trace prints hundreds of thousands).
void AppendFixed(std::string& out, double v, int digits);

}  // namespace txm::predlib
