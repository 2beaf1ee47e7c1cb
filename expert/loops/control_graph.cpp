#include "expert/loops/control_graph.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "expert/loader.h"
#include "model/globals.h"

namespace txm::expert::loops {

using model::Loop;

ControlGraph control_graph;

Loop* child_loop_before_line(const Loop* loop, int line) {
  Loop* found = nullptr;
  for (Loop* c : loop->children)
    if (c->line < line && (!found || c->line > found->line)) found = c;
  return found;
}

Loop* child_loop_after_line(const Loop* loop, int line) {
  Loop* found = nullptr;
  for (Loop* c : loop->children)
    if (c->line > line && c->line <= loop->last_line && (!found || c->line < found->line)) found = c;
  return found;
}

namespace {

bool holds_line(const ControlBlock& b, int line) {
  return std::find(b.oper_lines.begin(), b.oper_lines.end(), line) != b.oper_lines.end();
}

int block_of_line(const ControlGraph& g, int line) {
  for (size_t i = 0; i < g.blocks.size(); ++i)
    if (holds_line(g.blocks[i], line)) return static_cast<int>(i);
  return -1;
}

int first_line(const ControlBlock& b) { return b.oper_lines.front(); }

}  // namespace

void collect_control_blocks(ControlGraph& graph, const Loop* loop) {
  // A loop whose only child is tightly nested leaves its lines to that child.
  bool gathered_below = loop->children.size() == 1 && loop->children[0]->tightly;
  if (!gathered_below) {
    const size_t n = std::min(loop->oper_lines.size(), loop->oper_ids.size());
    for (size_t i = 0; i < n; ++i) {
      const int x = loop->oper_lines[i];
      ControlBlock work;
      if (loop->tightly) {
        for (const Loop* p = loop; p->tightly && p->parent; p = p->parent) {
          const Loop* up = p->parent;
          const size_t m = std::min(up->oper_lines.size(), up->oper_ids.size());
          for (size_t k = 0; k < m; ++k) {
            std::printf("add from loop %d   oper_line=%d\n", up->line, up->oper_lines[k]);
            work.oper_lines.push_back(up->oper_lines[k]);
            work.oper_ids.push_back(up->oper_ids[k]);
          }
        }
      }
      if (block_of_line(graph, x) >= 0) continue;
      work.oper_lines.push_back(x);
      work.oper_ids.push_back(loop->oper_ids[i]);
      const Loop* a = child_loop_before_line(loop, x);
      const Loop* b = child_loop_after_line(loop, x);
      for (size_t j = i + 1; j < n; ++j) {
        const int y = loop->oper_lines[j];
        if (child_loop_before_line(loop, y) == a && child_loop_after_line(loop, y) == b) {
          work.oper_lines.push_back(y);
          work.oper_ids.push_back(loop->oper_ids[j]);
        }
      }
      graph.blocks.push_back(std::move(work));
    }
  }
  for (const Loop* c : loop->children) collect_control_blocks(graph, c);
}

void build_control_graph(ControlGraph& graph, const Loop* body, const std::vector<int>& jump_from,
                         const std::vector<int>& jump_to) {
  graph = ControlGraph();
  if (body) collect_control_blocks(graph, body);
  graph.entry = graph.blocks.empty() ? -1 : 0;
  for (size_t i = 0; i < graph.blocks.size(); ++i)
    for (size_t j = i + 1; j < graph.blocks.size(); ++j)
      if (first_line(graph.blocks[j]) < first_line(graph.blocks[i])) std::swap(graph.blocks[i], graph.blocks[j]);

  std::printf("mezh_block_jumps\n");
  const size_t n = std::min(jump_from.size(), jump_to.size());
  for (size_t k = 0; k < n; ++k) {
    const int s = block_of_line(graph, jump_from[k]);
    const int t = block_of_line(graph, jump_to[k]);
    if (s >= 0 && s == t) continue;
    if (s < 0 || t < 0) {
      std::printf("ERROR\n");
      continue;
    }
    ControlBlock& sb = graph.blocks[static_cast<size_t>(s)];
    if (sb.next < 0) {
      sb.next = t;
    } else if (first_line(graph.blocks[static_cast<size_t>(t)]) <
               first_line(graph.blocks[static_cast<size_t>(sb.next)])) {
      sb.jumps.push_back(sb.next);
      sb.next = t;
    } else {
      sb.jumps.push_back(t);
    }
    std::printf("  block %d -> %d\n", first_line(sb), first_line(graph.blocks[static_cast<size_t>(t)]));
  }
  std::printf("\n");
}

void print_control_graph(const ControlGraph& graph) {
  std::printf("CONTROL GRAPH\n");
  for (const ControlBlock& b : graph.blocks) {
    std::printf("  oper_lines=");
    for (int l : b.oper_lines) std::printf("%d ", l);
    if (b.next >= 0) std::printf("  next_bl=%d ", first_line(graph.blocks[static_cast<size_t>(b.next)]));
    if (!b.jumps.empty()) {
      std::printf("jump ");
      for (int j : b.jumps) std::printf("%d ", first_line(graph.blocks[static_cast<size_t>(j)]));
    }
    std::printf("\n");
  }
}

void build_control_graph() {
  std::vector<int> from, to;
  read_branches(from, to);
  const auto& main_unit = model::routines[static_cast<size_t>(model::main_routine)];
  build_control_graph(control_graph, main_unit.root, from, to);
}

void print_control_graph() { print_control_graph(control_graph); }

}  // namespace txm::expert::loops
