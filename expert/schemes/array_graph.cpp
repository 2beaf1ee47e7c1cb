#include "expert/schemes/array_graph.h"

#include <utility>

namespace txm::expert::schemes {

using namespace model;

ArrayGraph array_graph;
ArcRefs scheme_arcs;

void reset_array_graph() {
  array_graph.arc_lists.clear();
  array_graph.arcs.clear();
  array_graph.nodes.clear();
  scheme_arcs.clear();
}

int node_position(const GraphNode* node) {
  for (size_t p = 0; p < array_graph.nodes.size(); ++p)
    if (&array_graph.nodes[p] == node) return static_cast<int>(p);
  return -1;
}

GraphNode* first_array_node(const Var* var) {
  for (GraphNode& n : array_graph.nodes)
    if (!n.is_loop && n.var == var) return &n;
  return nullptr;
}

GraphArc reversed(const GraphArc& arc) {
  GraphArc r = arc;
  std::swap(r.a, r.b);
  std::swap(r.expr_1, r.expr_2);
  return r;
}

}  // namespace txm::expert::schemes
