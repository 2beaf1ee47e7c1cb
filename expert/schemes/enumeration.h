// Data-distribution schemes: every combination of BLOCK and * over the
// candidate dimensions of the distributed arrays, counted down from all
// distributed to none, corrected by a user grouping and extended by the
// arrays that share storage with the scheme's arrays and by the formal
// arguments that follow them.
#pragma once

#include <vector>

#include "expert/schemes/reaches.h"

namespace txm::expert::schemes {

// Per array, per dimension: 1 BLOCK, 0 *, -1 no candidate (no graph node).
struct DistrScheme {
  int proc = -1;
  std::vector<model::Var*> array;
  std::vector<std::vector<int>> dims;
};

using DistrSchemes = std::vector<DistrScheme>;

// The processes the schemes are dealt to, and the one this run turns into
// versions.
constexpr int scheme_proc_count = 1;
constexpr int scheme_proc_index = 0;
constexpr int max_counted_schemes = 1024;
constexpr int max_schemes = 200;

// Position of the array in the scheme, -1 when absent.
int scheme_array(const DistrScheme& scheme, const model::Var* var);

// The base scheme and its countdown. False after "Too many schemes (more
// than 1024)" when the count passes the limit.
bool count_down_schemes(const std::vector<int>& distributed_arrays, DistrSchemes& schemes);
// Drops the schemes that contradict the user's distr of the reach mains.
// The database is read here.
void correct_by_user_group(DistrSchemes& schemes, const Reaches& reaches, int group_set);
// Deals the schemes to processes; prints the listings and the total. False
// after "Too many schemes - need to reduce" beyond the limit.
bool deal_schemes(DistrSchemes& schemes, std::vector<std::vector<int>>& schemes_of_proc);
// Arrays sharing storage with a scheme's arrays, then formal arguments.
void add_associated_arrays(DistrSchemes& schemes);
void add_formal_arguments(DistrSchemes& schemes, const Reaches& reaches);

void print_schemes(const DistrSchemes& schemes);
void print_schemes_detailed(const DistrSchemes& schemes);
void print_first_scheme_arrays(const DistrSchemes& schemes);

}  // namespace txm::expert::schemes
