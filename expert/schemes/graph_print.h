// The array graph and its arcs in the trace.
#pragma once

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// One line: the label, both nodes, the relation of the type, the index
// lists (types 0 and 1) and the weight. Without an arc: no index lists and
// no weight (a query).
void print_arc(const GraphNode* first, const GraphNode* second, const char* label, int type, const GraphArc* arc);

// The nodes, every node's arc list and the number of arcs printed.
void print_array_graph();
// The nodes, then the plain arc list.
void print_graph_arcs();

}  // namespace txm::expert::schemes
