#pragma once

#include <vector>

#include "model/records.h"

namespace txm::model {

// Each element as "%d ", then a line end.
void print_flag_list(const std::vector<Flag>& list);
void print_int_list(const std::vector<int>& list);
// One line per inner list.
void print_int_lists(const std::vector<std::vector<int>>& lists);

}  // namespace txm::model
