// Exhaustive enumeration of distributed dimensions: for every rank of a
// processor grid up to the largest array rank, every assignment of array
// dimensions to grid dimensions, with the arrays it would distribute, the
// main array and the largest extent per grid dimension. Works on vars
// alone; the main sequence takes its schemes from the array graph instead.
#pragma once

#include <cstddef>
#include <vector>

namespace txm::expert::schemes {

// One array's values in one dimension vector: 0 not distributed, -1 still
// to be placed, 1..R the grid dimension.
struct DimChoice {
  int var = 0;  // position in vars
  std::vector<int> values;
};

// The number of vectors grows as 2 to the number of array dimensions times
// the grid assignments: beyond max_vectors at any stage the enumeration
// stops with a message and returns false.
constexpr std::size_t default_max_vectors = 1u << 16;
bool enum_distr_dims(std::size_t max_vectors = default_max_vectors);

}  // namespace txm::expert::schemes
