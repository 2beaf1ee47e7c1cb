/*
 * Tells which variables the operators of a control block touch and which blocks lead to which. An
 * operator's accesses are looked up by line in the main unit's loop tree, and block_reads and
 * block_writes then test their modes. The edge helpers work by block index: block_sources scans
 * the whole graph for edges into a block, while block_targets needs just the block itself.
 */
#include "expert/gpu/block_access.h"

#include <algorithm>
#include <cstddef>

#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::gpu {

using loops::ControlBlock;
using loops::ControlGraph;
using model::Loop;
using model::Var;
using model::VarAccess;

// The pointers lead into the loop's own var_access, so they hold only while that list is
// unchanged. Accesses without a variable are dropped, which lets callers use var unchecked; the
// result is empty when no loop holds the line.
std::vector<const VarAccess*> oper_accesses(int oper_line, int oper_id) {
  std::vector<const VarAccess*> out;
  const Loop* l = model::find_oper_line_in_tree(model::routines()[static_cast<size_t>(model::main_routine())].root, oper_line);
  if (!l) return out;
  for (const VarAccess& a : l->var_access)
    if (a.oper == oper_id && a.var) out.push_back(&a);
  return out;
}

namespace {

bool block_uses(const ControlBlock& b, const Var* v, bool write) {
  for (size_t k = 0; k < b.oper_lines.size() && k < b.oper_ids.size(); ++k)
    for (const VarAccess* a : oper_accesses(b.oper_lines[k], b.oper_ids[k]))
      if (a->var == v && (a->mode == 'W') == write) return true;
  return false;
}

}  // namespace

bool block_reads(const ControlBlock& b, const Var* v) { return block_uses(b, v, false); }
bool block_writes(const ControlBlock& b, const Var* v) { return block_uses(b, v, true); }

std::vector<int> block_sources(const ControlGraph& g, int b) {
  std::vector<int> out;
  for (size_t k = 0; k < g.blocks.size(); ++k) {
    const ControlBlock& c = g.blocks[k];
    if (c.next == b || std::find(c.jumps.begin(), c.jumps.end(), b) != c.jumps.end())
      out.push_back(static_cast<int>(k));
  }
  return out;
}

// A negative next means no fall-through. A jump to the same block is listed once: next 4 with
// jumps 4 and 7 gives 4, 7.
std::vector<int> block_targets(const ControlBlock& b) {
  std::vector<int> out;
  if (b.next >= 0) out.push_back(b.next);
  for (int j : b.jumps)
    if (std::find(out.begin(), out.end(), j) == out.end()) out.push_back(j);
  return out;
}

}  // namespace txm::expert::gpu
