// The arrays to distribute (a greedy cover: the largest array of the most
// reaches), the main node of every reach, and the reach ways: one arc per
// member from the main telling how the member's index follows the main's.
#pragma once

#include <vector>

#include "expert/schemes/reaches.h"

namespace txm::expert::schemes {

struct Cover {
  std::vector<int> distributed_arrays;  // variable ids in the order of choice
  std::vector<int> covered_reaches;
};

Cover cover_reaches(const Reaches& reaches);
// The cover's trace: associations, reaches, the arrays and covered reaches.
void print_cover(const Reaches& reaches, const Cover& cover);

// Every reach's main: the last member of the last distributed array found
// in it.
void choose_mains(Reaches& reaches, const std::vector<int>& distributed_arrays);
// Members wider than the main on either side leave the reach.
void apply_size_rule(Reaches& reaches);
// Ways from the graph's arcs, composed outwards from the main.
void build_self_ways(Reaches& reaches);
// Ways over one index expression per reach, a different variable for each
// reach. False after "Reach way cannot find expr for its use" when the
// program has too few such expressions.
bool build_user_ways(Reaches& reaches);
// Members without a way leave the reach (the main stays main).
void apply_no_way_rule(Reaches& reaches);
// Reaches with their mains, then every way.
void print_ways(const Reaches& reaches);
// The ways of the members other than the main, one line each.
void print_reach_ways(const Reach& reach);

}  // namespace txm::expert::schemes
