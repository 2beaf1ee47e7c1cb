// Integers as printf's "%d" and "%lld" print them, without printf.
#pragma once

#include <string>

namespace txm::numtext {

// Appends the decimal digits of v, as "%lld" prints them.
void append_decimal(std::string& out, long long v);

}  // namespace txm::numtext
