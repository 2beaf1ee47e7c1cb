// Type specifiers: INTEGER, REAL*8, DOUBLE PRECISION, CHARACTER*(*), ...
#pragma once

#include <string>

namespace txm::frontend {

// Reads a type specifier at p; type_word gets the type as the source spells
// it, without blanks ("REAL*8", "DOUBLEPRECISION", "CHARACTER*10"). False
// and p unchanged when none stands there. Throws FrontError-free: a
// malformed length leaves the "*" unread.
bool read_type_spec(const std::string& t, size_t& p, std::string& type_word);

// "FUNCTION name(names)" from p to the end: a unit header, not a
// declaration such as INTEGER FUNCTIONS(10).
bool function_header_at(const std::string& t, size_t p);

}  // namespace txm::frontend
