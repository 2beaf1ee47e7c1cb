// Sorting a list on one column. The header decides the key: times and
// speed-ups as numbers, "number" columns as dotted numbers (1 < 1.2 <
// 1.2.1 < 2), everything else as text without regard to case. Rows with
// equal keys keep their order; only the list changes.
#pragma once

#include <string>

#include "visualizer/models/list_model.h"

namespace txm::vismodels {

enum class SortKey { number, dotted, text };

SortKey sort_key_of(const std::string& header);
// <0, 0, >0 as a is before, equal to or after b.
int compare_dotted(const std::string& a, const std::string& b);
int compare_cells(SortKey kind, const std::string& a, const std::string& b);

// direction 0 ascending, 1 descending; a column the list lacks changes nothing.
void SortColumn(ListModel& list, int column, int direction);

}  // namespace txm::vismodels
