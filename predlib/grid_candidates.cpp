/*
 * Lists the ways to factor a processor count into a grid and scores how evenly extents divide over
 * one. MakeGridCandidates starts EnumGrids with an empty prefix; it tries each divisor and
 * recurses on the quotient, so 4 at rank 2 gives {1,4}, {2,2}, {4,1}. GridScore keeps the worst
 * BlockBalance.
 */
#include "predlib/grid_candidates.h"

#include <cmath>

namespace txm::predlib {

void Divisors(std::vector<int>& out, int n) {
  out.clear();
  for (int d = 1; d <= n; ++d)
    if (n % d == 0) out.push_back(d);
}

void PrimeFactors(std::vector<int>& out, int n) {
  out.clear();
  int rest = n;
  int d = 1;
  while (std::sqrt(static_cast<double>(n)) >= d) {
    if (rest % d == 0) {
      // The factor 1 is listed once, then d moves to 2; 12 gives 1, 2, 2, 3.
      rest /= d;
      out.push_back(d);
      if (d == 1) d = 2;
    } else {
      ++d;
    }
  }
  if (rest != 1) out.push_back(rest);
}

void EnumGrids(const std::vector<int>& prefix, int n, int rank, std::vector<std::vector<int>>& list) {
  if (rank == 1) {
    list.push_back(prefix);
    list.back().push_back(n);
    return;
  }
  if (rank < 1) return;
  std::vector<int> divisors;
  Divisors(divisors, n);
  for (int d : divisors) {
    std::vector<int> next = prefix;
    next.push_back(d);
    EnumGrids(next, n / d, rank - 1, list);
  }
}

bool MakeGridCandidates(int proc_count, int rank, std::vector<std::vector<int>>& list) {
  list.clear();
  EnumGrids({}, proc_count, rank, list);
  return true;
}

double BlockBalance(int a, int b) {
  // Nothing to split, or no one to split it over: no processor holds a block.
  if (a < 1 || b < 1) return 0.0;
  int f = static_cast<int>(std::ceil(static_cast<double>(b) / a));
  int g = b % f;
  if (g == 0) g = f;
  // When the blocks run out before the last processor, the share is 0: 5 elements over 4 give
  // blocks of 2, and 5 < 2 * 3 + 1. For 10 over 4 the share is 1/3.
  if (static_cast<double>(b) < static_cast<double>(f) * (a - 1) + g) g = 0;
  return static_cast<double>(g) / f;
}

int GridScore(const std::vector<int>& grid, const std::vector<int>& max_dim_array) {
  // Dimensions beyond the list of extents are not scored.
  size_t n = grid.size() < max_dim_array.size() ? grid.size() : max_dim_array.size();
  for (size_t i = 0; i < n; ++i)
    if (grid[i] > max_dim_array[i]) return 0;
  double m = 10001.0;
  for (size_t i = 0; i < n; ++i) {
    double balance = BlockBalance(grid[i], max_dim_array[i]);
    if (balance < m) m = balance;
  }
  return static_cast<int>(m * 10000.0);
}

}  // namespace txm::predlib
