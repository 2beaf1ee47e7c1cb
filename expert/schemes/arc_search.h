// Searches of an arc, or a chain of arcs composed into one, between two
// nodes.
#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// The chain search over one list of arcs, indexed once for any number of
// queries: arcs by node pair and by end. It finds the chain the plain
// depth-first search finds (direct arc first; else the candidates at `to`
// in list order, each left out of the rest of the search once tried), but
// descends only into a candidate from whose far end `from` can still be
// reached, so it never backtracks.
class ArcSearch {
 public:
  explicit ArcSearch(const std::vector<const GraphArc*>& list);

  // Positions in the list of the chain's arcs, the arc at `to` first and
  // the direct arc at `from` last; empty when no chain joins the nodes.
  std::vector<int> chain(const GraphNode* from, const GraphNode* to);
  // The chain composed into one arc: a direct arc as stored, else running
  // from `from` to `to`.
  std::optional<GraphArc> find(const GraphNode* from, const GraphNode* to);

 private:
  int node_index(const GraphNode* node) const;
  unsigned long long pair_key(int p, int q) const;
  unsigned long long pair_of(int arc) const;
  int first_direct(int p, int q) const;
  bool reaches(int start, int goal);
  void remove(int arc);

  std::vector<const GraphArc*> arcs_;
  std::vector<int> end_a_, end_b_;                   // node index of each arc's ends
  std::unordered_map<const GraphNode*, int> nodes_;  // dense node index
  std::vector<std::vector<int>> at_node_;            // arcs with the node as an end, in list order
  std::vector<int> by_pair_;  // arc positions by node pair, then position
  std::vector<char> removed_;
  std::vector<int> removed_list_;
  std::vector<unsigned> seen_;  // stamp of the last walk that met the node
  unsigned stamp_ = 0;
  std::vector<int> queue_;
};

// A direct arc of the list joining the two nodes (as stored, either
// orientation), else the composition of a chain of the list's arcs running
// from `from` to `to`, no arc used twice; nothing when none joins them.
std::optional<GraphArc> find_arc(const std::vector<const GraphArc*>& list, const GraphNode* from,
                                 const GraphNode* to);

// Every arc of array_graph.arcs of a type not above the limit between the
// two nodes, then the compositions of the paths through other nodes, depth
// first; prints its trace.
std::vector<GraphArc> find_paths(GraphNode* from, GraphNode* to, int type_limit);

}  // namespace txm::expert::schemes
