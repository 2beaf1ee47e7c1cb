/*
 * Items are compared piece by piece between separators, and appending relies on that comparison,
 * so adding the same item again leaves the text unchanged.
 */
#include "visualizer/core/item_list.h"

namespace txm::viscore {

bool holds_item(const std::string& list, const std::string& item, const std::string& separator) {
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(separator, start);
    // In "a;b" the last piece has no separator and runs to the end.
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, item) == 0) return true;
    start = end + separator.size();
  }
  return false;
}

void append_item(std::string& list, const std::string& item, const std::string& separator) {
  if (!holds_item(list, item, separator)) list += item + separator;
}

}  // namespace txm::viscore
