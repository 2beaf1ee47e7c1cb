// The deadlock search over an index of the graph's arc lists. It erases
// exactly the arcs, in the order and with the lines, of the plain walk over
// every path (deadlocks.cpp), but it descends into an arc only when a path
// back to the start array within the depth bound exists beyond it, so it
// never walks a subtree that holds no deadlock.
//
// Why that is the same: the walk takes, in the order of the arc lists, the
// first path from the start that uses no arc twice and meets a node of the
// start's array within the bound. Beyond a prefix of such a path, the
// shortest way to the array over the arcs not yet used is a simple path,
// and a simple path never uses an arc twice (two same arcs join the same two
// nodes), so the breadth-first distance over the unused arcs tells exactly
// whether the walk would find a deadlock below an arc. A start's shortest
// deadlock only grows as arcs go, so it is kept as a lower bound and the
// start is not searched again below it.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

class DeadlockIndex {
 public:
  // The index of array_graph's arc lists; null when the lists are not of
  // the shape the index mirrors (an end outside the graph, an arc held in
  // a list of a node it does not end at, copies that do not pair up across
  // the two lists, a weight that is not a number): the plain walk then.
  static std::unique_ptr<DeadlockIndex> build();

  // The plain walk from start at depth bound k: every deadlock found, its
  // lightest arc erased from the graph's lists, until none is left.
  void search(const GraphNode* start, int k);

 private:
  struct Entry {
    int cls;            // equal for same arcs
    int other;          // id of the end the walk goes on to
    const model::Var* other_var;
    float weight;
    ArcList::iterator arc;
  };
  static constexpr int kFar = 1 << 30;

  bool erase_first_deadlock(const GraphNode* start, int k);
  // Length of the shortest way from node `from` (not of the start's array)
  // to a node of it over arcs of classes not in use; kFar past `limit`.
  int distance_to_start_array(int from, const model::Var* start_var, int limit);
  void erase_lightest();

  std::vector<std::vector<Entry>> lists_;  // per node id, as array_graph.arc_lists
  std::vector<int> in_use_;                // per class: arcs of the path
  std::vector<int> path_nodes_;
  std::vector<int> path_arcs_;
  std::vector<int> seen_;  // per node: the stamp of the last search that reached it
  std::vector<int> dist_;
  std::vector<int> queue_;
  int stamp_ = 0;
  // Per start: no deadlock from it shorter than this.
  std::unordered_map<const GraphNode*, int> shortest_;
};

}  // namespace txm::expert::schemes
