// Joining duplicate arcs of the array graph's lists and holding every arc in
// the lists of both of its ends.
#pragma once

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// Counts erasures over one construction for the progress lines.
struct EraseCounter {
  int erased = 0;
  void count();
};

// Arcs between the same two nodes with the same index texts: the later one
// is merged into the earlier (smaller type, summed weight) and erased.
void merge_equal_texts(EraseCounter& counter);
// Arcs between the same two nodes whose index expressions have the same
// coefficient and constant, whatever their variables: weights summed.
void merge_equal_forms(EraseCounter& counter);
// Every arc is appended, as a copy, to the list of its later end.
void mirror_arcs();

// Arcs held in all lists.
int count_list_arcs();

}  // namespace txm::expert::schemes
