#include "expert/loops/loop_graph.h"

#include <algorithm>
#include <cstdio>

#include "model/globals.h"

namespace txm::expert::loops {

using model::Loop;

std::vector<LoopNode> loop_graph;

void make_loop_nodes(std::vector<LoopNode>& nodes, Loop* loop, const Loop* body) {
  if (loop == body) {
    // The template variable the loader appends last gets no node.
    for (size_t i = 0; i + 1 < model::vars.size(); ++i) {
      if (model::vars[i].rank == 0) continue;
      LoopNode n;
      n.var = &model::vars[i];
      nodes.push_back(n);
    }
  }
  bool joined = false;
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

std::vector<LoopNode>& make_loop_graph() {
  loop_graph.clear();
  Loop* body = model::routines[static_cast<size_t>(model::main_routine)].root;
  if (body) make_loop_nodes(loop_graph, body, body);
  for (size_t i = 0; i < loop_graph.size(); ++i) loop_graph[i].id = static_cast<int>(i);
  return loop_graph;
}

const LoopNode* nest_of_loop(const std::vector<LoopNode>& nodes, const Loop* loop) {
  for (const LoopNode& n : nodes)
    if (n.is_loop && std::find(n.loops.begin(), n.loops.end(), loop) != n.loops.end()) return &n;
  return nullptr;
}

void print_loop_graph(const std::vector<LoopNode>& nodes) {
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
