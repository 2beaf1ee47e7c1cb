/*
 * Writes flags and integers as decimal text on standard output; an empty list still yields its
 * line end, an empty list of lists nothing.
 */
#include "model/list_print.h"

#include <cstdio>

namespace txm::model {

void print_flag_list(const std::vector<Flag>& list) {
  for (Flag f : list) std::printf("%d ", static_cast<int>(f));
  std::printf("\n");
}

void print_int_list(const std::vector<int>& list) {
  for (int v : list) std::printf("%d ", v);
  std::printf("\n");
}

void print_int_lists(const std::vector<std::vector<int>>& lists) {
  for (const auto& l : lists) print_int_list(l);
}

}  // namespace txm::model
