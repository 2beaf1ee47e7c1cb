// The array graph: one node per distributable dimension of an array of the
// main program unit, joined by weighted arcs where one loop indexes two
// dimensions of different arrays by the same variable. The loop graph later
// reuses the same records with whole-array nodes and loop nodes.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "model/records.h"

namespace txm::expert::schemes {

struct GraphNode {
  int id = 0;  // position in the node list; -1 marks a node deleted while building
  model::Flag is_loop = 0;
  model::Var* var = nullptr;  // null for a loop node
  int dim = -1;        // 0-based; -1 for a whole array or a loop
  std::vector<model::Loop*> loops;
  // An array node's text as an arc's end prints it ("node R.NAME'D"), made
  // at its first print for the variable and dimension it then had: the
  // versions print their arcs' ends hundreds of thousands of times.
  mutable std::string end_text;
  mutable const model::Var* end_text_var = nullptr;
  mutable int end_text_dim = -1;
};

// Arc types.
enum ArcType : int {
  ARC_STRICT = 0,    // both accesses write
  ARC_ORDINARY = 1,
  ARC_NESTING = 2,   // loop nesting (loop graph)
  ARC_QUERY = 3,     // printed for a query between two nodes no arc joins
};

struct GraphArc {
  int type = ARC_ORDINARY;
  GraphNode* a = nullptr;
  GraphNode* b = nullptr;
  float weight = 0.0f;
  std::vector<model::Expression*> expr_1;  // index expressions at end a
  std::vector<model::Expression*> expr_2;  // index expressions at end b
  // Expressions made for this arc (by composition); copies of the arc share
  // them, so they live as long as any copy does.
  std::vector<std::shared_ptr<model::Expression>> owned;
};

// Erasing an arc moves no other arc.
using ArcList = std::list<GraphArc>;

struct ArrayGraph {
  // A deque: appending keeps pointers to the nodes valid. Removing nodes
  // does not; whoever removes them drops every arc first.
  std::deque<GraphNode> nodes;
  ArcList arcs;                   // plain list (loop graph); the array graph leaves it empty
  std::vector<ArcList> arc_lists; // one per node, at the node's position
};

// A list of arcs that counts its changes, so that a search over it can keep
// its index until the list changes.
class ArcRefs {
 public:
  ArcRefs& operator=(std::initializer_list<GraphArc*> arcs) {
    list_ = arcs;
    ++generation_;
    return *this;
  }
  void push_back(GraphArc* arc) {
    list_.push_back(arc);
    ++generation_;
  }
  void clear() {
    list_.clear();
    ++generation_;
  }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }
  std::vector<GraphArc*>::const_iterator begin() const { return list_.begin(); }
  std::vector<GraphArc*>::const_iterator end() const { return list_.end(); }
  // Changes with every change of the list.
  unsigned long generation() const { return generation_; }

 private:
  std::vector<GraphArc*> list_;
  unsigned long generation_ = 0;
};

// The current run's graph.
ArrayGraph& array_graph();
// Alignment arcs of the scheme the loop distribution works on; the current
// run's.
ArcRefs& scheme_arcs();

// Position of the node in array_graph's node list; -1 when it is none of its nodes.
int node_position(const GraphNode* node);
// The first array node (not a loop node) of the variable; null when none.
GraphNode* first_array_node(const model::Var* var);
// Whether the arc has the node as one of its ends.
inline bool arc_has_end(const GraphArc& arc, const GraphNode* node) { return arc.a == node || arc.b == node; }
// The end of the arc that is not the node.
inline GraphNode* other_end(const GraphArc& arc, const GraphNode* node) { return arc.a == node ? arc.b : arc.a; }
// The arc with its ends and their expression lists exchanged.
GraphArc reversed(const GraphArc& arc);

}  // namespace txm::expert::schemes
