// The program-units filter of the lists: "for all", or unit names each
// followed by ";".
#pragma once

#include <string>

namespace txm::viscore {

extern const char* const filter_for_all;

// Whether the filter chooses the unit; names match whole, so SUB does not
// choose XSUB.
bool filter_selects(const std::string& filter, const std::string& unit_name);

}  // namespace txm::viscore
