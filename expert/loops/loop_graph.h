// The loop graph: a node per array of the program, then one per loop nest
// of the main unit's merged loop tree (a loop and the chain of loops
// tightly nested below it, outermost first).
#pragma once

#include <deque>

#include "expert/schemes/array_graph.h"
#include "model/records.h"

namespace txm::expert::loops {

// The loop graph takes the array graph's records: an array node is a
// whole array (dim -1), a loop node lists its nest, head first.
using LoopNode = schemes::GraphNode;
using LoopNodes = std::deque<LoopNode>;

// Adds the nodes of a loop tree; the main unit's body first adds the arrays.
void make_loop_nodes(LoopNodes& nodes, model::Loop* loop, const model::Loop* body);
// Empties array_graph, its per-node arc lists with its nodes, and fills its
// nodes from the main unit's body; arcs are not built.
LoopNodes& make_loop_graph();

// The loop node whose nest holds the loop; null when none.
const LoopNode* nest_of_loop(const LoopNodes& nodes, const model::Loop* loop);
void print_loop_graph(const LoopNodes& nodes);

}  // namespace txm::expert::loops
