/*
 * Rebuilds the graph from nothing in a fixed order: nodes, one empty list per node, then arcs.
 */
#include "expert/schemes/make_array_graph.h"

#include <cstdio>

#include "expert/schemes/array_graph.h"
#include "expert/schemes/graph_arcs.h"
#include "expert/schemes/graph_nodes.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

void make_array_graph() {
  std::printf("MAKE ARRAY GRAPH\n");
  array_graph().arc_lists.clear();
  array_graph().nodes.clear();
  // The root stays null when the main unit's index is out of range, and the node step is still
  // called with it.
  Loop* root = nullptr;
  if (main_routine() >= 0 && static_cast<size_t>(main_routine()) < routines().size())
    root = routines()[static_cast<size_t>(main_routine())].root;
  make_array_graph_nodes(root);
  array_graph().arc_lists.assign(array_graph().nodes.size(), ArcList{});
  make_array_graph_arcs();
}

}  // namespace txm::expert::schemes
