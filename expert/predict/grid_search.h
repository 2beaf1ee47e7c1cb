// The search of the best processor grid of every parallel version: per
// version the candidate grids of the cluster's processors, the best-scored
// ones predicted through the replay, the fastest kept for the version and
// the fastest version overall.
#pragma once

#include <vector>

namespace txm::expert::predict {

// Processors of the cluster the search plans for.
constexpr int kClusterProcs = 8;
// Candidates predicted per version.
constexpr int PROC_SET_LIM = 2;
// 3: every admitted candidate is ordered by score and the best are predicted.
constexpr int grid_search_mode = 3;

void search_best_proc_sets();

// Puts the search's and the replay's state back to the start of a run.
void reset_prediction();

}  // namespace txm::expert::predict
