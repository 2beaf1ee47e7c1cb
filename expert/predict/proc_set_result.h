// The predicted times of one version on one processor grid, as the version
// writer stores them. Plain values: readers need nothing of the predictor.
#pragma once

#include <vector>

namespace txm::model {
struct Loop;
}

namespace txm::expert::predict {

// Times of one node of the loop interval tree, seconds.
struct IntervalTimes {
  float seq = 0.0f;
  float par = 0.0f;
  float comm = 0.0f;
  const model::Loop* loop = nullptr;  // first loop with the node's line; null for none
};

struct ProcSetResult {
  int scheme = 0;      // the version's index in the main unit's list
  int proc_count = 0;  // product of proc_set
  std::vector<int> proc_set;
  float seq = 0.0f;
  float par = 0.0f;
  float comm = 0.0f;
  const model::Loop* loop = nullptr;  // the main unit's body
  std::vector<IntervalTimes> times;   // the tree below the root, depth first
};

// Every prediction of every version, in order of prediction; the current
// run's.
std::vector<ProcSetResult>& proc_set_results();

}  // namespace txm::expert::predict
