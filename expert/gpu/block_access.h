// What the operators of a control block do with the variables.
#pragma once

#include <vector>

#include "expert/loops/control_graph.h"
#include "model/records.h"

namespace txm::expert::gpu {

// The accesses made by one operator, held by the loop of its line.
std::vector<const model::VarAccess*> oper_accesses(int oper_line, int oper_id);

// Whether an operator of the block reads (or uses in a call or I/O) or
// writes the variable.
bool block_reads(const loops::ControlBlock& b, const model::Var* v);
bool block_writes(const loops::ControlBlock& b, const model::Var* v);

// Blocks that reach block b through their next or jumps.
std::vector<int> block_sources(const loops::ControlGraph& g, int b);
// The blocks reached from block b.
std::vector<int> block_targets(const loops::ControlBlock& b);

}  // namespace txm::expert::gpu
