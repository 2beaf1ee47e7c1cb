// The grouping behind every version (var_gr_set, var_gr, var_g), the run's
// expert_out row and one expert_out_info row per version; the versions get
// their pvers ids here. Written for the versions that are left when loop
// distribution has removed duplicates, so no row names a dropped version.
#pragma once

#include <utility>
#include <vector>

#include "expert/schemes/enumeration.h"

namespace txm::expert::schemes {

// One reach as its var_gr and var_g rows show it.
struct GroupRows {
  bool has_main = false;
  std::pair<int, int> main;                  // variable id, dimension
  std::vector<std::pair<int, int>> members;  // variable id, dimension
};

// What the data-distribution step leaves for the rows.
struct GroupingRecord {
  int user_group = -1;
  std::vector<GroupRows> groups;         // per reach
  std::vector<std::vector<int>> distr;   // per scheme number, per reach: -1 distributed, -2 not
};

GroupingRecord& last_grouping();  // the current run's

GroupingRecord record_grouping(const Reaches& reaches, const DistrSchemes& schemes, int user_group);

// Writes the rows of last_grouping for the main program unit's versions and
// sets each version's id to the pvers id it will be written with.
void write_grouping_rows();

}  // namespace txm::expert::schemes
