/*
 * Turns innermost loops without I/O into regions, each headed by the outermost loop of its tight
 * nest, and then merges neighbouring regions. make_gpu_regions walks the loop tree and sorts the
 * variables by the modes of their accesses; unite_gpu_regions works on the list it leaves. A merge
 * joins the variable lists first and then calls clean, which brings back the rule that a variable
 * is in just one of inout, in and out. The membership helpers here also serve the later steps.
 */
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "expert/gpu/block_access.h"
#include "expert/gpu/gpu_region.h"
#include "expert/loops/control_graph.h"

namespace txm::expert::gpu {

using loops::control_graph;
using model::Loop;
using model::Var;
using model::VarAccess;

bool holds(const std::vector<Var*>& list, const Var* v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

void add_unique(std::vector<Var*>& list, Var* v) {
  if (v && !holds(list, v)) list.push_back(v);
}

bool in_region_loops(const GpuRegion& r, int line) {
  for (const Loop* t : r.loops)
    for (const Loop* l = t; l; l = l->children.empty() ? nullptr : l->children.front())
      if (std::find(l->oper_lines.begin(), l->oper_lines.end(), line) != l->oper_lines.end()) return true;
  return false;
}

namespace {

// The mode must match exactly, so a use in a call or I/O counts neither as 'R' nor as 'W'.
bool loop_uses(const Loop& l, const Var* v, char mode) {
  for (const VarAccess& a : l.var_access)
    if (a.var == v && a.mode == mode) return true;
  return false;
}

void remove(std::vector<Var*>& list, const Var* v) { list.erase(std::remove(list.begin(), list.end(), v), list.end()); }

}  // namespace

void make_gpu_regions(std::vector<GpuRegion>& regions, Loop* loop) {
  if (!loop->children.empty()) {
    for (Loop* c : loop->children) make_gpu_regions(regions, c);
    return;
  }
  Loop* t = loop;
  while (t->tightly && t->parent) t = t->parent;
  std::printf("make region loop %d-%d\n", t->line, loop->line);
  if (loop->is_io) {
    std::printf("Failed make - is IO\n");
    return;
  }
  GpuRegion r;
  r.loops.push_back(t);
  // Goes back down from t to the innermost loop to collect the loop variables. This must come
  // before the accesses are sorted, because variables in index are skipped there.
  for (const Loop* l = t;; l = l->children.front()) {
    add_unique(r.index, l->var);
    if (l == loop || l->children.empty()) break;
  }
  // Only the innermost loop's accesses are sorted. For a(i) = a(i) + b(i), the read of a is passed
  // over, b goes to in, and the write of a finds its read and goes to inout.
  for (const VarAccess& a : loop->var_access) {
    Var* v = a.var;
    if (!v || holds(r.inout, v) || holds(r.in, v) || holds(r.out, v) || holds(r.index, v)) continue;
    if (a.mode == 'W')
      (loop_uses(*loop, v, 'R') ? r.inout : r.out).push_back(v);
    else if (a.mode == 'R') {
      // A variable that is also written is left for its 'W' access, which puts it in inout.
      if (!loop_uses(*loop, v, 'W')) r.in.push_back(v);
    } else {
      // Modes other than 'R' and 'W' do not tell the direction of the data, so both transfers are
      // assumed.
      r.inout.push_back(v);
    }
  }
  regions.push_back(std::move(r));
}

// Either order counts: positions 2 and 3 are adjacent, 2 and 4 are not. Loops without a parent are
// never adjacent.
bool regions_adjacent(const Loop* a, const Loop* b) {
  if (!a->parent || a->parent != b->parent) return false;
  const auto& kids = a->parent->children;
  const auto i = std::distance(kids.begin(), std::find(kids.begin(), kids.end(), a));
  const auto j = std::distance(kids.begin(), std::find(kids.begin(), kids.end(), b));
  std::printf("try to unite %d %d   i=%d j=%d\n", a->line, b->line, static_cast<int>(i), static_cast<int>(j));
  return i + 1 == j || j + 1 == i;
}

namespace {

// Only a block whose first line is exactly the given one matches; -1 means there is none.
int block_starting_at(int line) {
  for (size_t k = 0; k < control_graph().blocks.size(); ++k)
    if (control_graph().blocks[k].oper_lines.front() == line) {
      std::printf("Found control block %d\n", line);
      return static_cast<int>(k);
    }
  return -1;
}

// The block between the two nests joins the region with its variables.
void take_block_between(GpuRegion& i, const GpuRegion& j) {
  const int a = block_starting_at(i.loops.back()->line);
  const int b = block_starting_at(j.loops.front()->line);
  if (a < 0 || b < 0) return;
  const auto& blocks = control_graph().blocks;
  int between = -1;
  if (blocks[static_cast<size_t>(a)].next == b)
    between = blocks[static_cast<size_t>(a)].next;
  else if (blocks[static_cast<size_t>(b)].next == a)
    between = blocks[static_cast<size_t>(b)].next;
  if (between < 0) return;
  const loops::ControlBlock& x = blocks[static_cast<size_t>(between)];
  std::printf("between block %d\n", x.oper_lines.front());
  for (size_t k = 0; k < x.oper_lines.size() && k < x.oper_ids.size(); ++k) {
    i.oper_lines.push_back(x.oper_lines[k]);
    // A variable may now stand in several of the three lists; the caller's clean sorts that out
    // after the merge.
    for (const VarAccess* acc : oper_accesses(x.oper_lines[k], x.oper_ids[k]))
      add_unique(acc->mode == 'W' ? i.out : acc->mode == 'R' ? i.in : i.inout, acc->var);
  }
}

// inout wins over the other two lists, and a variable in both in and out moves to inout. For
// example, in a, b and out b, c become in a, out c and inout b.
void clean(GpuRegion& r) {
  for (Var* v : r.inout) {
    remove(r.in, v);
    remove(r.out, v);
  }
  // The loop runs over a copy because remove erases from r.in on the way.
  for (Var* v : std::vector<Var*>(r.in))
    if (holds(r.out, v)) {
      remove(r.in, v);
      remove(r.out, v);
      add_unique(r.inout, v);
    }
}

}  // namespace

// Each region absorbs later ones until none of those left touches its ends. Since merging always
// goes into the earlier region, rj is still as make_gpu_regions built it and has no oper_lines to
// carry over.
void unite_gpu_regions(std::vector<GpuRegion>& regions) {
  for (size_t i = 0; i < regions.size(); ++i) {
    for (size_t j = i + 1; j < regions.size();) {
      GpuRegion& ri = regions[i];
      const GpuRegion& rj = regions[j];
      // loops is in order, so only the ends are compared: one region's first loop with the other's
      // last, both ways round.
      if (!regions_adjacent(rj.loops.front(), ri.loops.back()) && !regions_adjacent(ri.loops.front(), rj.loops.back())) {
        ++j;
        continue;
      }
      std::printf("unite region %d %d\n", ri.loops.front()->line, rj.loops.front()->line);
      take_block_between(ri, rj);
      ri.loops.insert(ri.loops.end(), rj.loops.begin(), rj.loops.end());
      for (Var* v : rj.index) add_unique(ri.index, v);
      for (Var* v : rj.inout) add_unique(ri.inout, v);
      for (Var* v : rj.in) add_unique(ri.in, v);
      for (Var* v : rj.out) add_unique(ri.out, v);
      clean(ri);
      // j is not advanced, because the erase moves the next region into its place. That one is
      // compared with the new last loop of ri, so nests at positions 0, 1 and 2 end up in one
      // region. rj is invalid from here on.
      regions.erase(regions.begin() + static_cast<long>(j));
    }
  }
}

namespace {

void print_names(const char* head, const std::vector<Var*>& list) {
  std::printf("%s", head);
  for (const Var* v : list) std::printf("%s ", v->name.c_str());
  std::printf("\n");
}

}  // namespace

void print_gpu_regions(const std::vector<GpuRegion>& regions) {
  std::printf("GPU REGIONS\n");
  for (const GpuRegion& r : regions) {
    std::printf("   region loop ");
    for (const Loop* l : r.loops) std::printf("%d ", l->line);
    if (!r.oper_lines.empty()) {
      std::printf("   region oper ");
      for (int l : r.oper_lines) std::printf("%d ", l);
    }
    std::printf("\n");
    print_names("     INOUT: ", r.inout);
    print_names("     IN: ", r.in);
    print_names("     OUT: ", r.out);
    print_names("     INDEX: ", r.index);
    print_names("     LOCAL: ", r.local);
  }
}

}  // namespace txm::expert::gpu
