// Array sections: the part of an array that a loop writes or reads, and the
// input/output links spread over the loop trees with them.
#pragma once

#include <vector>

#include "model/records.h"

namespace txm::expert {

// Fills writes and reads of the loop and of every loop below it.
void build_array_sections(model::Loop* loop);
// Whether two sections of one array overlap in every dimension; prints its
// trace. A missing bound within the rank stops the process.
bool sections_intersect(const model::ArraySection& s1, const model::ArraySection& s2);

template <typename T>
void int_list_add_unique(std::vector<T>& list, const T& value) {
  for (const T& v : list)
    if (v == value) return;
  list.push_back(value);
}

void propagate_io_links(model::Loop* loop, const std::vector<model::Var*>& seen);
// Builds the sections and the links for the whole program and prints them.
void print_io_info();

}  // namespace txm::expert
