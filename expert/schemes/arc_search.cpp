#include "expert/schemes/arc_search.h"

#include <algorithm>
#include <cstdio>

#include "expert/schemes/compose_arcs.h"
#include "expert/schemes/graph_print.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool joins(const GraphArc& arc, const GraphNode* p, const GraphNode* q) {
  return (arc.a == p && arc.b == q) || (arc.a == q && arc.b == p);
}

bool on_node_stack(const GraphNode* node) {
  int p = node_position(node);
  return std::find(node_stack.begin(), node_stack.end(), p) != node_stack.end();
}

}  // namespace

std::optional<GraphArc> find_arc(std::vector<const GraphArc*> list, const GraphNode* from, const GraphNode* to) {
  for (const GraphArc* arc : list)
    if (joins(*arc, from, to)) return *arc;
  for (size_t i = 0; i < list.size();) {
    const GraphArc* arc = list[i];
    if (!arc_has_end(*arc, to)) {
      ++i;
      continue;
    }
    const GraphNode* m = other_end(*arc, to);
    list.erase(list.begin() + static_cast<long>(i));  // the next candidate now stands at i
    if (std::optional<GraphArc> found = find_arc(list, from, m)) return compose_arcs(*found, *arc);
  }
  return std::nullopt;
}

std::vector<GraphArc> find_paths(GraphNode* from, GraphNode* to, int type_limit) {
  ++path_level;
  print_arc(from, to, "Finding", ARC_QUERY, nullptr);
  std::vector<GraphArc> result;
  for (const GraphArc& arc : array_graph.arcs)
    if (arc.type <= type_limit && joins(arc, from, to)) result.push_back(arc);
  int fixed = 0;
  for (const GraphArc& arc : array_graph.arcs) {
    if (arc.type > type_limit || !arc_has_end(arc, from) || joins(arc, from, to)) continue;
    if (on_node_stack(arc.a) || on_node_stack(arc.b)) continue;
    print_arc(arc.a, arc.b, "  fixed", arc.type, &arc);
    ++fixed;
    std::printf("Level= %d  fixed %d arcs    tmp_stack=%d\n", path_level, fixed, static_cast<int>(node_stack.size()));
    node_stack.push_back(node_position(from));
    std::vector<GraphArc> further = find_paths(other_end(arc, from), to, type_limit);
    node_stack.pop_back();
    for (const GraphArc& f : further) result.push_back(compose_arcs(f, arc));
  }
  --path_level;
  return result;
}

}  // namespace txm::expert::schemes
