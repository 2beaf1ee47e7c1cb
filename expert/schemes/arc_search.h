// Searches of an arc, or a chain of arcs composed into one, between two
// nodes.
#pragma once

#include <optional>
#include <vector>

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// A direct arc of the list joining the two nodes (as stored, either
// orientation), else the composition of a chain of the list's arcs running
// from `from` to `to`, no arc used twice; nothing when none joins them.
std::optional<GraphArc> find_arc(std::vector<const GraphArc*> list, const GraphNode* from, const GraphNode* to);

// Every arc of array_graph.arcs of a type not above the limit between the
// two nodes, then the compositions of the paths through other nodes, depth
// first; prints its trace.
std::vector<GraphArc> find_paths(GraphNode* from, GraphNode* to, int type_limit);

}  // namespace txm::expert::schemes
