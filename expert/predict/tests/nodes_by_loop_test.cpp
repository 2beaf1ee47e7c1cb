#include "expert/predict/nodes_by_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "expert/predict/inter.h"
#include "model/records.h"

namespace {

using txm::expert::predict::Inter;
using txm::expert::predict::NodesByLoop;
using txm::model::Loop;

// Records by the ten thousand, each joining a few nodes in turn, some more
// than once: the table answers as a map of lists, through its growth.
TEST(NodesByLoop, AsAMapOfLists) {
  std::mt19937 rng(5);
  std::deque<Loop> loops(10000);
  std::vector<Inter> nodes(7);
  NodesByLoop table;
  std::map<const Loop*, std::vector<Inter*>> plain;
  for (int k = 0; k < 40000; ++k) {
    const Loop* l = &loops[rng() % loops.size()];
    Inter* n = &nodes[rng() % nodes.size()];
    std::vector<Inter*>& at = plain[l];
    const bool fresh = std::find(at.begin(), at.end(), n) == at.end();
    if (fresh) at.push_back(n);
    ASSERT_EQ(table.join(l, n), fresh) << k;
  }
  EXPECT_EQ(table.size(), plain.size());
  for (const Loop& l : loops) {
    const NodesByLoop::Nodes* at = table.find(&l);
    auto it = plain.find(&l);
    if (it == plain.end()) {
      EXPECT_EQ(at, nullptr);
      continue;
    }
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(at->size(), it->second.size());
    for (size_t i = 0; i < at->size(); ++i) EXPECT_EQ(table.node(*at, i), it->second[i]);
  }
  EXPECT_EQ(table.find(nullptr), nullptr);
  EXPECT_EQ(NodesByLoop().find(&loops[0]), nullptr);
}

}  // namespace
