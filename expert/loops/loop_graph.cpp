/*
 * Rebuilds the shared array graph as the loop graph of the main unit. make_loop_graph empties the
 * old graph, lets make_loop_nodes walk the loop tree from parent to child, and then numbers the
 * nodes by their position. nest_of_loop finds a loop's node by searching the nests, and the
 * pointer it returns holds only until the graph is rebuilt.
 */
#include "expert/loops/loop_graph.h"

#include <algorithm>
#include <cstdio>

#include "model/globals.h"

namespace txm::expert::loops {

using model::Loop;

void make_loop_nodes(LoopNodes& nodes, Loop* loop, const Loop* body) {
  if (loop == body) {
    // The template variable the loader appends last gets no node.
    for (size_t i = 0; i + 1 < model::vars().size(); ++i) {
      if (model::vars()[i].rank == 0) continue;
      LoopNode n;
      n.var = &model::vars()[i];
      nodes.push_back(n);
    }
  }
  bool joined = false;
  // The walk reaches a parent before its children, so the parent's node is already there to be
  // joined. If loop 10 tightly holds 11, and 12 below 11 is not tight, the nests are {10, 11} and
  // {12}.
  if (loop->tightly && loop->parent) {
    for (LoopNode& n : nodes) {
      if (!n.is_loop || std::find(n.loops.begin(), n.loops.end(), loop->parent) == n.loops.end()) continue;
      n.loops.push_back(loop);
      joined = true;
      break;
    }
  }
  if (!joined && !(loop->tightly && loop->parent)) {
    LoopNode n;
    n.is_loop = 1;
    n.loops.push_back(loop);
    nodes.push_back(n);
  }
  for (Loop* c : loop->children) make_loop_nodes(nodes, c, body);
}

LoopNodes& make_loop_graph() {
  schemes::ArrayGraph& g = schemes::array_graph();
  // No arc may outlive the nodes it joins.
  g.arcs.clear();
  g.arc_lists.clear();
  schemes::scheme_arcs().clear();
  g.nodes.clear();
  Loop* body = model::routines()[static_cast<size_t>(model::main_routine())].root;
  if (body) make_loop_nodes(g.nodes, body, body);
  for (size_t i = 0; i < g.nodes.size(); ++i) g.nodes[i].id = static_cast<int>(i);
  // One empty arc list per node, so that a node's id is a valid index into arc_lists before any
  // arc is added.
  g.arc_lists.resize(g.nodes.size());
  return g.nodes;
}

const LoopNode* nest_of_loop(const LoopNodes& nodes, const Loop* loop) {
  for (const LoopNode& n : nodes)
    if (n.is_loop && std::find(n.loops.begin(), n.loops.end(), loop) != n.loops.end()) return &n;
  return nullptr;
}

void print_loop_graph(const LoopNodes& nodes) {
  std::printf("LOOP GRAPH nodes=%d\n", static_cast<int>(nodes.size()));
  for (const LoopNode& n : nodes) {
    if (!n.is_loop) {
      std::printf("  %d: %s\n", n.id, n.var->name.c_str());
      continue;
    }
    std::printf("  %d: loops", n.id);
    for (const Loop* l : n.loops) std::printf(" %d", l->line);
    std::printf("\n");
  }
}

}  // namespace txm::expert::loops
