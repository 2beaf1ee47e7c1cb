/*
 * Finds the inout variables of a region that need no value from outside, and lists them in local.
 * For each region, region_blocks collects its control blocks, first_blocks picks those where
 * control enters, and written_before_read searches forward from them for a read of the variable.
 * The regions should be united before this, as the blocks follow from their final loops and lines.
 * The printing is trace output and does not affect the result.
 */
#include "expert/gpu/region_locals.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>

#include "expert/gpu/block_access.h"
#include "expert/loops/control_graph.h"
#include "expert/section_print.h"
#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::gpu {

using loops::control_graph;
using loops::ControlBlock;
using model::Loop;
using model::Var;

namespace {

const ControlBlock& block(int b) { return control_graph().blocks[static_cast<size_t>(b)]; }
int first_line(int b) { return block(b).oper_lines.front(); }

void print_blocks(const std::vector<int>& list) {
  std::printf("CONTROL GRAPH\n");
  for (int b : list) {
    std::printf("  oper_lines=");
    for (int l : block(b).oper_lines) std::printf("%d ", l);
    if (block(b).next >= 0) std::printf("  next_bl=%d ", first_line(block(b).next));
    if (!block(b).jumps.empty()) {
      std::printf("jump ");
      for (int j : block(b).jumps) std::printf("%d ", first_line(j));
    }
    std::printf("\n");
  }
}

bool in(const std::vector<int>& list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); }

// Those no other block of the list falls into or jumps to.
std::vector<int> first_blocks(const std::vector<int>& blocks) {
  std::vector<int> out;
  for (int b : blocks) {
    bool entered = false;
    // A block's edge to itself does not count, so a block that repeats itself can still be a first
    // block.
    for (int c : blocks)
      if (c != b && in(block_targets(block(c)), b)) entered = true;
    if (!entered) out.push_back(b);
  }
  return out;
}

// Looks at the writes of the loop that holds the block's last line. More than one section for v is
// only reported; nothing is united here.
void print_write_sections(int b, Var* v) {
  Loop* l = model::find_oper_line_in_tree(model::routines()[static_cast<size_t>(model::main_routine())].root,
                                          block(b).oper_lines.back());
  int count = 0;
  std::printf("Write sect\n");
  if (l)
    for (model::ArraySection& s : l->writes)
      if (s.var == v) {
        print_array_section(&s);
        std::printf("\n");
        ++count;
      }
  if (count == 0) std::printf("ZERO\n");
  if (count > 1) std::printf("Need to unite sectors\n");
}

// Forward from the first blocks, inside the region: false at the first
// block that reads v. A scalar's write ends a path; an array may be
// written in part, so the path goes on. Each block is searched once, so a
// cycle of the region's blocks ends the search.
bool written_before_read(const std::vector<int>& blocks, const std::vector<int>& first, Var* v) {
  std::deque<int> frontier(first.begin(), first.end());
  // The first blocks are marked at once, so a back edge to one of them does not queue it again.
  std::set<int> seen(first.begin(), first.end());
  while (!frontier.empty()) {
    const int b = frontier.front();
    frontier.pop_front();
    // The read is tested before the write, so a block that does both counts as reading first,
    // whatever the order of its operators. Uses in calls or I/O count as reads too.
    if (block_reads(block(b), v)) {
      std::printf("read %s in block %d\n", v->name.c_str(), first_line(b));
      return false;
    }
    if (block_writes(block(b), v)) {
      std::printf("INSIDE first write %s in block %d\n", v->name.c_str(), first_line(b));
      // Only this path ends; blocks already queued are still searched. If block 1 writes a scalar
      // and leads to block 2, which reads it, block 2 is not reached that way, but another path
      // into it still gives false.
      if (v->rank == 0) continue;
      print_write_sections(b, v);
    }
    // Edges that leave the region are not followed, so reads after the region have no say in the
    // result.
    for (int t : block_targets(block(b)))
      if (in(blocks, t) && seen.insert(t).second) frontier.push_back(t);
  }
  // Reached when no searched block reads v.
  return true;
}

}  // namespace

// A block belongs to the region by its first line alone, either as one of the lines between united
// nests or as a line of the nests. The result is in graph order.
std::vector<int> region_blocks(const GpuRegion& r) {
  std::vector<int> out;
  for (size_t k = 0; k < control_graph().blocks.size(); ++k) {
    const int line = first_line(static_cast<int>(k));
    if (in(r.oper_lines, line) || in_region_loops(r, line)) out.push_back(static_cast<int>(k));
  }
  return out;
}

void set_region_locals(std::vector<GpuRegion>& regions) {
  std::printf("SET LOCAL\n");
  for (size_t i = 0; i < regions.size(); ++i) {
    GpuRegion& r = regions[i];
    std::printf("region i=%d\n", static_cast<int>(i));
    const std::vector<int> blocks = region_blocks(r);
    print_blocks(blocks);
    const std::vector<int> first = first_blocks(blocks);
    std::printf("FIRST\n");
    for (int b : first) std::printf("%d ", first_line(b));
    std::printf("\n");
    for (Var* v : r.inout) {
      std::printf("inout %s\n", v->name.c_str());
      if (!written_before_read(blocks, first, v)) continue;
      std::printf("local %d %s\n", static_cast<int>(i), v->name.c_str());
      // v stays in inout as well, so local marks a subset of that list and does not take from it.
      add_unique(r.local, v);
    }
  }
}

}  // namespace txm::expert::gpu
