// Reals as printf's "%.Nf" prints them, without printf: the traces and the
// SQL texts print hundreds of thousands of reals.
#pragma once

#include <string>

namespace txm::numtext {

// Appends v as "%.Nf" prints it, N = digits: the same text (the exact value
// rounded to nearest, ties to even), "inf", "nan" and signs included.
void append_fixed(std::string& out, double v, int digits);

}  // namespace txm::numtext
