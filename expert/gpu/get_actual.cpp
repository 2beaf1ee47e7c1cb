// The data fetches: a variable that a region writes is fetched back to the
// host before the first operator outside the regions that reads it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>

#include "expert/gpu/block_access.h"
#include "expert/gpu/region_dirs.h"
#include "expert/gpu/region_locals.h"
#include "expert/loops/control_graph.h"
#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::gpu {

using loops::control_graph;
using loops::ControlBlock;
using model::Loop;
using model::Var;
using model::VarAccess;

namespace {

const ControlBlock& block(int b) { return control_graph().blocks[static_cast<size_t>(b)]; }
// The block must hold at least one operator line, and that line serves as the block's identity in
// the tests and the trace.
int first_line(int b) { return block(b).oper_lines.front(); }
Loop* main_body() { return model::routines()[static_cast<size_t>(model::main_routine())].root; }

bool region_loop(const std::vector<GpuRegion>& regions, const Loop* l) {
  for (const GpuRegion& r : regions)
    if (std::find(r.loops.begin(), r.loops.end(), l) != r.loops.end()) return true;
  return false;
}

// The block is judged by its first line alone. A line counts when it lies in a region's nests, is
// listed among a region's own lines, or stands between two region nests.
bool in_region(const std::vector<GpuRegion>& regions, int b) {
  const int line = first_line(b);
  for (const GpuRegion& r : regions)
    if (in_region_loops(r, line) ||
        std::find(r.oper_lines.begin(), r.oper_lines.end(), line) != r.oper_lines.end())
      return true;
  // Between two nests of regions.
  const Loop* owner = model::find_oper_line_in_tree(main_body(), line);
  if (!owner) return false;
  const Loop* a = loops::child_loop_before_line(owner, line);
  const Loop* c = loops::child_loop_after_line(owner, line);
  // The two nests may belong to different regions, so such a block is treated as inside although
  // no region lists its line.
  return a && c && region_loop(regions, a) && region_loop(regions, c);
}

// line and oper start at the reading operator; put_get_actual_dirs works on a copy and may move
// them to where the fetch is to stand.
struct Read {
  Var* var;
  int line;
  int oper;
  bool written_first;  // the block writes the variable before this read
};

// The reads of the block's operators, each variable at its first reading
// operator, the loop variables of their loops left out.
std::vector<Read> block_reads_in_order(const ControlBlock& b) {
  std::vector<Read> out;
  std::set<const Var*> written;
  for (size_t k = 0; k < b.oper_lines.size() && k < b.oper_ids.size(); ++k) {
    const Loop* owner = model::find_oper_line_in_tree(main_body(), b.oper_lines[k]);
    for (const VarAccess* a : oper_accesses(b.oper_lines[k], b.oper_ids[k])) {
      // Accesses are taken in stored order, so a write counts as earlier even for a read of the
      // same operator that is listed after it.
      if (a->mode == 'W') {
        written.insert(a->var);
        continue;
      }
      if (owner && a->var == owner->var) continue;
      bool seen = false;
      for (const Read& r : out) seen = seen || r.var == a->var;
      if (!seen) out.push_back(Read{a->var, b.oper_lines[k], b.oper_ids[k], written.count(a->var) > 0});
    }
  }
  return out;
}

// The blocks that lead to b, each once, so that a cycle ends the search.
std::vector<int> blocks_before(int b, const std::vector<GpuRegion>& regions, std::vector<int>& region_ones) {
  std::printf("curr_bl=%d\n", first_line(b));
  std::vector<int> out;
  // b is marked as seen from the start, so a cycle that leads back to it never puts b in either
  // list.
  std::set<int> seen{b};
  std::deque<int> todo{b};
  while (!todo.empty()) {
    const int c = todo.front();
    todo.pop_front();
    for (int p : block_sources(control_graph(), c)) {
      if (!seen.insert(p).second) continue;
      std::printf("prev_bl=%d\n", first_line(p));
      if (in_region(regions, p)) {
        std::printf("prev_reg_bl=%d\n", first_line(p));
        // Appended without clearing, so the caller passes an empty list. It holds the region
        // blocks from which control can reach b.
        region_ones.push_back(p);
      } else {
        out.push_back(p);
      }
      // Region blocks are queued as well, so the search goes through a region to the host blocks
      // and other regions before it.
      todo.push_back(p);
    }
  }
  return out;
}

// block_targets includes the fall-through block, so this holds for the first line of a block that
// is reached in either way, not only by a jump.
bool jump_leads_to(int line) {
  for (const ControlBlock& b : control_graph().blocks)
    for (int t : block_targets(b))
      if (first_line(t) == line) return true;
  return false;
}

// Groups are compared, not variables, so a read of another variable in v's group counts too.
bool oper_reads_group(int line, int oper, const Var* v) {
  for (const VarAccess* a : oper_accesses(line, oper))
    if (a->mode != 'W' && a->var->assoc_group == v->assoc_group) return true;
  return false;
}

// The operator line after the line in its loop's body; false when none.
bool next_oper_line(int line, int& next, int& oper) {
  const Loop* l = model::find_oper_line_in_tree(main_body(), line);
  if (!l) return false;
  bool found = false;
  // The lines need not be sorted, as the smallest one above the given line wins: 12, 20, 15 after
  // 12 gives 15. Lines of child loops are not looked at, and next and oper stay unchanged when
  // nothing is found.
  for (size_t k = 0; k < l->oper_lines.size() && k < l->oper_ids.size(); ++k)
    if (l->oper_lines[k] > line && (!found || l->oper_lines[k] < next)) {
      next = l->oper_lines[k];
      oper = l->oper_ids[k];
      found = true;
    }
  return found;
}

}  // namespace

// For each block outside the regions, the variables it reads are checked against the writes of the
// region blocks that can lead to it. The regions must already be united, since in_region decides
// by their final loops and lines which blocks are host code.
void put_get_actual_dirs(std::vector<versions::DirLine>& dir_lines, const std::vector<GpuRegion>& regions) {
  loops::print_control_graph();
  for (size_t k = 0; k < control_graph().blocks.size(); ++k) {
    const int b = static_cast<int>(k);
    if (in_region(regions, b)) continue;
    std::vector<int> region_ones;
    const std::vector<int> before = blocks_before(b, regions, region_ones);
    // Each variable comes up at most once per block, at its first read. The copy is deliberate in
    // effect: its line and oper are changed below.
    for (Read r : block_reads_in_order(block(b))) {
      bool region_wrote = false;
      for (int p : region_ones) region_wrote = region_wrote || block_writes(block(p), r.var);
      // A variable that no preceding region block writes still has its current value on the host
      // and gets no fetch.
      if (!region_wrote) continue;
      if (!r.written_first) {
        std::printf("First use of var %s and not write in block\n", r.var->name.c_str());
        for (int p : before)
          for (const Read& e : block_reads_in_order(block(p)))
            if (e.var == r.var && e.line < r.line) {
              r.line = e.line;
              r.oper = e.oper;
            }
      }
      std::printf("oper line %d GET_ACTUAL var=%s\n", r.line, r.var->name.c_str());
      if (jump_leads_to(r.line)) {
        std::printf("We have jump here\n");
        // This ends the whole run with status 1, so no directive lines are delivered for any
        // region.
        if (oper_reads_group(r.line, r.oper, r.var)) {
          std::printf("i cannot handle this case\n");
          std::fflush(stdout);
          std::exit(1);
        }
        int next = 0, oper = -1;
        if (next_oper_line(r.line, next, oper)) {
          r.line = next;
          r.oper = oper;
        }
      }
      dir_lines.push_back(
          versions::DirLine{"get_actual(" + r.var->name + ")", r.line, r.oper, model::file_of_operator(r.oper)});
    }
  }
}

}  // namespace txm::expert::gpu
