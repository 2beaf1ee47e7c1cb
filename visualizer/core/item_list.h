// Texts that are lists of items, each ended by a separator ("a;b;"), and
// the test whether an item already stands whole in such a list.
#pragma once

#include <string>

namespace txm::viscore {

// Whether item equals one whole item of list; the last item may lack its
// separator. "A" is not found in "AB;".
bool holds_item(const std::string& list, const std::string& item, const std::string& separator);

// Appends item and separator unless the item already stands in the list.
void append_item(std::string& list, const std::string& item, const std::string& separator);

}  // namespace txm::viscore
