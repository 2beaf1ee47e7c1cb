/*
 * Keeps the array graph and the scheme's arc list together as one part of the current run's state,
 * so both accessors reach data of the same run, and looks nodes up by linear scan.
 */
#include "expert/schemes/array_graph.h"

#include <utility>

#include "model/run_state.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

struct GraphPart {
  ArrayGraph array_graph;
  ArcRefs scheme_arcs;
};

GraphPart& graph_part() { return run_state().part<GraphPart>(); }

}  // namespace

ArrayGraph& array_graph() { return graph_part().array_graph; }
ArcRefs& scheme_arcs() { return graph_part().scheme_arcs; }

int node_position(const GraphNode* node) {
  // Compares addresses, so a copy of a node gives -1.
  for (size_t p = 0; p < array_graph().nodes.size(); ++p)
    if (&array_graph().nodes[p] == node) return static_cast<int>(p);
  return -1;
}

GraphNode* first_array_node(const Var* var) {
  for (GraphNode& n : array_graph().nodes)
    if (!n.is_loop && n.var == var) return &n;
  return nullptr;
}

GraphArc reversed(const GraphArc& arc) {
  // The copy shares owned, which keeps composed expressions alive.
  GraphArc r = arc;
  std::swap(r.a, r.b);
  std::swap(r.expr_1, r.expr_2);
  return r;
}

}  // namespace txm::expert::schemes
