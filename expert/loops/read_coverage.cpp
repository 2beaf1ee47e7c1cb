/*
 * Checks that every array read in the innermost loop of each parallel nest can get its value under
 * the version's distribution, and stops with a fatal error at the first that cannot.
 * check_read_coverage pairs each parallel directive with its nest and its recorded mapped access;
 * read_served then maps both accesses to their roots, compares them, and looks in turn for an
 * ACROSS of that directive, a shadow renewal and a remote access. It needs the finished directive
 * codes and directive_parts(), whose positions must match.
 */
#include "expert/loops/read_coverage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "expert/loops/assoc_groups.h"
#include "expert/loops/call_judge.h"
#include "expert/loops/element_mapping.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/remote_access.h"
#include "expert/loops/shadow_clauses.h"
#include "model/fatal.h"
#include "model/file_names.h"
#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

// Reads past the end as 0, so a code cut short shows no entries and zero widths.
int at(const std::vector<int>& d, size_t i) { return i < d.size() ? d[i] : 0; }

const Var* var_at(int index) {
  return index >= 0 && static_cast<size_t>(index) < vars().size() ? &vars()[static_cast<size_t>(index)] : nullptr;
}

// The widths a read needs in its own dimensions: low and high per dimension.
struct Need {
  std::vector<int> low, high;
  bool corner = false;
};

enum class Served { local, shadow, no };

// Local when it reaches the mapped access's root at the same index in every
// distributed dimension; at a constant distance there, a shadow edge of that
// width in its own dimension can serve it.
Served compare(const MappedAccess& r, const MappedAccess& w, const Var& var, Need& need) {
  need.low.assign(static_cast<size_t>(var.rank), 0);
  need.high.assign(static_cast<size_t>(var.rank), 0);
  bool apart = false;
  int moved = 0;
  for (size_t d = 0; d < r.index.size(); ++d) {
    if (d >= r.distributed.size() || !r.distributed[d]) continue;
    const RootIndex& ri = r.index[d];
    if (ri.kind == RootIndex::any) continue;  // replicated along the dimension
    // Roots matter only from here on: a read whose distributed dimensions are all replicated
    // passes as local under any root.
    if (r.root != w.root || d >= w.index.size()) return Served::no;
    const RootIndex& wi = w.index[d];
    if (ri.kind != RootIndex::linear || wi.kind != RootIndex::linear || ri.terms != wi.terms) return Served::no;
    const long long c = ri.constant - wi.constant;
    if (c == 0) continue;
    const int own = d < r.own_dim.size() ? r.own_dim[d] : -1;
    const long long a = d < r.own_coeff.size() ? r.own_coeff[d] : 0;
    if (own < 0 || own >= var.rank || (a != 1 && a != -1)) return Served::no;
    // For a of 1 or -1, c * a equals c / a. A read of A(I-1) against a mapped A(I) has c = -1 when
    // a = 1, and c = 1 when a = -1; the step is -1 both times, so low becomes 1.
    const long long step = c * a;  // the own index's distance
    if (step < -1000000 || step > 1000000) return Served::no;
    int& width = step < 0 ? need.low[static_cast<size_t>(own)] : need.high[static_cast<size_t>(own)];
    width = std::max(width, static_cast<int>(std::llabs(step)));
    apart = true;
    ++moved;
  }
  // A(I-1,J-1) against A(I,J) moves along two distributed dimensions and needs the corner of the
  // shadow; A(I-1,J) moves along one and does not.
  need.corner = moved > 1;
  return apart ? Served::shadow : Served::local;
}

bool widths_cover(const std::vector<int>& code, size_t pos, const Need& need) {
  // Low and high alternate from pos, one pair per dimension: widths 2, 1 cover a need of low 1 and
  // high 0, while 0, 1 do not.
  for (size_t d = 0; d < need.low.size(); ++d)
    if (at(code, pos + 2 * d) < need.low[d] || at(code, pos + 2 * d + 1) < need.high[d]) return false;
  return true;
}

// Position of a parallel-loop code's first shadow entry.
size_t shadow_entries(const std::vector<int>& d) {
  // R, the number of mapped dimensions, stands at position 6, and L, the loop count, after the R
  // triples. With R = 1, L is at position 10; L = 2 and a reduction then give (1 + 1 + 2) * 3 + 8
  // = 20. This must follow the layout that parallel_loop_directive writes.
  const int R = at(d, 6);
  const int L = at(d, static_cast<size_t>(3 * R + 7));
  return static_cast<size_t>((at(d, 1) + R + L) * 3 + 8);
}

// The position after the shadow entry at pos: 1, CORNER, array, widths.
size_t after_shadow_entry(const std::vector<int>& d, size_t pos) {
  const Var* a = var_at(d[pos + 2]);
  // An entry whose first number is 0, or whose array is unknown, is taken to have no widths and
  // fills three places.
  return pos + 3 + (d[pos] && a ? 2 * static_cast<size_t>(a->rank) : 0);
}

// A shadow entry of the array, or one of its associates, with the widths.
bool renewed_by(const BinDir& c, const Var& var, const Need& need) {
  const std::vector<int>& d = c.data;
  size_t pos = shadow_entries(d);
  for (int e = 0; e < at(d, 2) && pos + 2 < d.size(); ++e, pos = after_shadow_entry(d, pos))
    if (associated(var_at(d[pos + 2]), &var) && d[pos] && widths_cover(d, pos + 3, need) &&
        (!need.corner || d[pos + 1]))
      return true;
  return false;
}

// An ACROSS entry (array, widths) of the array or an associate.
bool carried_by(const BinDir& c, const Var& var, const Need& need) {
  const std::vector<int>& d = c.data;
  size_t pos = shadow_entries(d);
  // Shadow entries vary in length, so they must be walked one by one to reach the first ACROSS
  // entry.
  for (int e = 0; e < at(d, 2) && pos + 2 < d.size(); ++e) pos = after_shadow_entry(d, pos);
  for (int e = 0; e < at(d, 3) && pos < d.size(); ++e) {
    const Var* a = var_at(d[pos]);
    if (associated(a, &var) && widths_cover(d, pos + 1, need)) return true;
    pos += 1 + (a ? 2 * static_cast<size_t>(a->rank) : 0);
  }
  return false;
}

// A remote access of the nest that names the element, or its whole
// dimension, in every dimension. An element named by an index over no loop
// variable of the nest is fetched before the loop: the index must keep its
// value through the nest.
bool fetched(const ParVersion& v, const LoopNode& nest, const VarAccess& read, CallJudge* calls) {
  std::vector<std::string> loop_vars;
  for (const Loop* l : nest.loops) loop_vars.push_back(l->var_name);
  BinDir own;
  // Puts the read into the form of a remote access code, with triples from position 3 on, so that
  // the two compare number by number. remote_triple has to append three numbers per dimension, as
  // own.data is indexed on that basis.
  own.data = {schemes::DIR_REMOTE, 0, 0};
  for (size_t d = 0; d < read.index.size(); ++d) remote_triple(own, read.index[d], d, loop_vars);
  for (const BinDir& c : v.v_dir_bin) {
    if (at(c.data, 0) != schemes::DIR_REMOTE || c.loop != nest.loops.front() || var_at(at(c.data, 2)) != read.var)
      continue;
    bool all = true;
    for (size_t d = 0; d < read.index.size() && all; ++d) {
      const size_t p = 3 + 3 * d;
      const bool whole = at(c.data, p) == -1 && at(c.data, p + 1) == 0 && at(c.data, p + 2) == 0;
      all = whole || (at(c.data, p) == own.data[p] && at(c.data, p + 1) == own.data[p + 1] &&
                      at(c.data, p + 2) == own.data[p + 2] &&
                      (own.data[p] >= 0 || known_before(read.index[d], nest, calls)));
    }
    if (all) return true;
  }
  return false;
}

// The first loop node of the array graph that each loop heads.
std::unordered_map<const Loop*, const LoopNode*> nodes_by_head() {
  // The pointers lead into array_graph().nodes, so the map is good only while that list stays
  // unchanged.
  std::unordered_map<const Loop*, const LoopNode*> heads;
  for (const LoopNode& n : schemes::array_graph().nodes)
    if (n.is_loop && !n.loops.empty()) heads.emplace(n.loops.front(), &n);
  return heads;
}

// Must not return: check_read_coverage dereferences nest and mapped right after calling this for a
// null one.
[[noreturn]] void uncovered(const ParVersion& v, const Loop& head, const std::string& what) {
  const int file = file_of_loop(head);
  fatal_error("ERROR: " + what + " in parallel loop " + std::to_string(head.id) + " in file " + file_name(file) +
              " line " + std::to_string(head.line) + " of version " + std::to_string(v.id) + " (" +
              v.template_name + ") is not local, renewed, carried by ACROSS or fetched\n");
}

}  // namespace

// For a single read: the mapping and the call judge are built anew at each call, so a loop over
// many reads should use the other overload.
bool read_served(const ParVersion& v, size_t pos, const LoopNode& nest, const VarAccess& mapped,
                 const VarAccess& read) {
  CallJudge calls;
  std::optional<MappedAccess> mapped_root;
  return read_served(VersionMapping(v), v, pos, nest, mapped, mapped_root, read, calls);
}

bool read_served(const VersionMapping& m, const ParVersion& v, size_t pos, const LoopNode& nest,
                 const VarAccess& mapped, std::optional<MappedAccess>& mapped_root, const VarAccess& read,
                 CallJudge& calls) {
  const MappedAccess r = m.map(read.var, read.index);
  if (!r.root) return true;  // not distributed
  bool distributed = false;
  for (bool d : r.distributed) distributed = distributed || d;
  if (!distributed) return true;
  // Mapped on first need and kept by the caller for the directive's other reads, so each new
  // directive must start with an empty mapped_root.
  if (!mapped_root) mapped_root = m.map(mapped.var, mapped.index);
  Need need;
  switch (compare(r, *mapped_root, *read.var, need)) {
    case Served::local:
      return true;
    case Served::shadow:
      // ACROSS counts only on the directive at pos itself, while a shadow renewal counts on any
      // parallel directive of the version up to and including pos.
      if (carried_by(v.v_dir_bin[pos], *read.var, need)) return true;
      for (size_t q = 0; q <= pos; ++q)
        if (at(v.v_dir_bin[q].data, 0) == schemes::DIR_PARALLEL && renewed_by(v.v_dir_bin[q], *read.var, need))
          return true;
      break;
    case Served::no:
      break;
  }
  return fetched(v, nest, read, &calls);
}

void check_read_coverage() {
  const GroupIndex groups;
  if (static_cast<size_t>(main_routine()) >= schemes::versions().size()) return;
  const std::vector<ParVersion>& vs = schemes::versions()[static_cast<size_t>(main_routine())];
  CallJudge calls;
  const std::unordered_map<const Loop*, const LoopNode*> heads = nodes_by_head();
  for (size_t s = 0; s < vs.size(); ++s) {
    const ParVersion& v = vs[s];
    const VersionMapping m(v);
    int reads = 0;
    for (size_t q = 0; q < v.v_dir_bin.size(); ++q) {
      const BinDir& c = v.v_dir_bin[q];
      if (at(c.data, 0) != schemes::DIR_PARALLEL || !c.loop) continue;
      auto head = heads.find(c.loop);
      const LoopNode* nest = head != heads.end() ? head->second : nullptr;
      const VarAccess* mapped = s < directive_parts().size() && q < directive_parts()[s].size()
                                    ? directive_parts()[s][q].mapped
                                    : nullptr;
      // Without a nest or a recorded mapped access there is nothing to compare the reads with, so
      // the directive is an error and is not skipped.
      if (!nest || !mapped) uncovered(v, *c.loop, "the mapped access (none recorded)");
      std::optional<MappedAccess> mapped_root;
      for (const VarAccess& p : nest->loops.back()->var_access) {
        if (p.mode != 'R' || !p.var || p.var->rank <= 0) continue;
        ++reads;
        if (!read_served(m, v, q, *nest, *mapped, mapped_root, p, calls))
          uncovered(v, *c.loop, "a read of " + p.var->name);
      }
    }
    std::printf("reads of parallel loops served in version %d: %d\n", v.id, reads);
  }
}

}  // namespace txm::expert::loops
