// Text comparisons of the association pass.
#pragma once

#include <string>

#include "model/records.h"

namespace txm::passes::assoc {

// Difference of the first unequal characters of the two texts, 0 when they
// are equal.
int str_diff(const std::string& a, const std::string& b);

// True when the text is one or more decimal digits.
bool is_number(const std::string& text);

// The access written as its variable's name, "(", the index texts joined by
// ",", and ")".
std::string access_text(const model::VarAccess& access);

// 0 when the actual argument's text names the access: the text equals the
// access's text, its variable's name, or the access's text up to its "(".
// "A" matches "A(I,J)" and "A", never "AB(I)". Otherwise non-zero.
int try_compare(const std::string& text, const model::VarAccess& access);

}  // namespace txm::passes::assoc
