// Conversion of result cells. Cells hold text as written; an absent (NULL)
// cell converts to the fallback.
#pragma once

#include <string>

namespace txm::progdb {

inline bool cell_present(const char* cell) { return cell != nullptr; }
std::string cell_text(const char* cell);
// Leading decimal digits, as atol does: "12abc" is 12, "1.5" is 1.
long cell_long(const char* cell, long fallback = 0);
int cell_int(const char* cell, int fallback = 0);
// Whether the cell is an integer as written, within an int: what cell_int
// reads without dropping anything.
bool cell_is_int(const char* cell);
// A floating value taken as an integer (truncated): "2.000000" is 2.
long cell_long_trunc(const char* cell, long fallback = 0);
double cell_double(const char* cell, double fallback = 0.0);

}  // namespace txm::progdb
