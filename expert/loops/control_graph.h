// The control graph of the main program unit's body: blocks of operator
// lines that lie between the same two child loops, joined by the jumps of
// the branches table.
#pragma once

#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

// Blocks refer to each other by position in ControlGraph::blocks, so the
// sort moves no reference; -1 stands for none.
struct ControlBlock {
  std::vector<int> oper_lines;
  std::vector<int> oper_ids;
  model::Flag fresh = 1;
  int next = -1;
  std::vector<int> jumps;
  std::vector<model::Var*> vars_in;
  std::vector<model::Var*> vars_out;
};

struct ControlGraph {
  int entry = -1;
  std::vector<ControlBlock> blocks;
};

ControlGraph& control_graph();  // the current run's

// The child of loop with the greatest header line below line; null when none.
model::Loop* child_loop_before_line(const model::Loop* loop, int line);
// The child with the smallest header line after line and not after the
// loop's last line; null when none.
model::Loop* child_loop_after_line(const model::Loop* loop, int line);

void collect_control_blocks(ControlGraph& graph, const model::Loop* loop);
// Blocks and jumps (source and target lines, parallel lists) of a body.
void build_control_graph(ControlGraph& graph, const model::Loop* body, const std::vector<int>& jump_from,
                         const std::vector<int>& jump_to);
void print_control_graph(const ControlGraph& graph);

// The main sequence's step: the main unit's body with the branches table.
void build_control_graph();
void print_control_graph();

}  // namespace txm::expert::loops
