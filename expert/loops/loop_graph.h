// The loop graph: a node per array of the program, then one per loop nest
// of the main unit's merged loop tree (a loop and the chain of loops
// tightly nested below it, outermost first).
#pragma once

#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

struct LoopNode {
  int id = 0;  // position in the node list
  model::Flag is_loop = 0;
  model::Var* var = nullptr;  // the array of an array node
  int dim = -1;
  std::vector<model::Loop*> loops;  // a loop node's nest, head first
};

// The node list, rebuilt by make_loop_graph; arcs are not built.
extern std::vector<LoopNode> loop_graph;

// Adds the nodes of a loop tree; the main unit's body first adds the arrays.
void make_loop_nodes(std::vector<LoopNode>& nodes, model::Loop* loop, const model::Loop* body);
// Empties the node list and fills it from the main unit's body.
std::vector<LoopNode>& make_loop_graph();

// The loop node whose nest holds the loop; null when none.
const LoopNode* nest_of_loop(const std::vector<LoopNode>& nodes, const model::Loop* loop);
void print_loop_graph(const std::vector<LoopNode>& nodes);

}  // namespace txm::expert::loops
