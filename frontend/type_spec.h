// Type specifiers: INTEGER, REAL*8, DOUBLE PRECISION, CHARACTER*(*), ...
#pragma once

#include <string>

namespace txm::fe {

// Reads a type specifier at p; type_word gets the type as the source spells
// it, without blanks ("REAL*8", "DOUBLEPRECISION", "CHARACTER*10"). False
// and p unchanged when none stands there. Throws FrontError-free: a
// malformed length leaves the "*" unread.
bool read_type_spec(const std::string& t, size_t& p, std::string& type_word);

}  // namespace txm::fe
