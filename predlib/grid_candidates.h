// Candidate processor grids and their balance scores.
#pragma once

#include <vector>

namespace txm::predlib {

// Arithmetic of the processor-grid search: the ordered factorisations of the
// processor count, and their balance scores.
void Divisors(std::vector<int>& out, int n);
void PrimeFactors(std::vector<int>& out, int n);
void EnumGrids(const std::vector<int>& prefix, int n, int rank, std::vector<std::vector<int>>& list);
bool MakeGridCandidates(int proc_count, int rank, std::vector<std::vector<int>>& list);

// Share of a full block that the last of a processors gets when b elements
// are split into blocks; 0 when some processor gets nothing.
double BlockBalance(int a, int b);

// 0 when a size exceeds the largest extent of its dimension, else
// trunc(10000 x the smallest BlockBalance).
int GridScore(const std::vector<int>& grid, const std::vector<int>& max_dim_array);

}  // namespace txm::predlib
