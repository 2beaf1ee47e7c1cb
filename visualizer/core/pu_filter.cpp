/*
 * A filter equal to the fixed text selects every unit; otherwise the name must be a whole item of
 * the list.
 */
#include "visualizer/core/pu_filter.h"

#include "visualizer/core/item_list.h"

namespace txm::viscore {

const char* const filter_for_all = "for all";

bool filter_selects(const std::string& filter, const std::string& unit_name) {
  return filter == filter_for_all || holds_item(filter, unit_name, ";");
}

}  // namespace txm::viscore
