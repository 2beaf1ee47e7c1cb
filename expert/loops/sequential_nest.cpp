#include "expert/loops/sequential_nest.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "expert/globals.h"
#include "expert/loops/copy_match.h"
#include "expert/loops/nest_reuse.h"
#include "expert/loops/remote_access.h"
#include "expert/loops/trace_capture.h"
#include "expert/loops/unit_names.h"
#include "expert/loops/version_offset.h"
#include "expert/schemes/scheme_directives.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/text_line.h"
#include "model/units.h"
#include "model/usage_print.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;

namespace {

Flag local_dim(const Var* v, size_t d) { return v && d < v->dim_local.size() ? v->dim_local[d] : 1; }

const Loop* chain_head(const Loop* l) {
  while (l && l->tightly && l->parent) l = l->parent;
  return l;
}

// The trace of a scan cut at each remote access it makes.
struct Recording {
  TraceCapture capture;
  std::vector<SequentialScans::Step> steps;
  bool ok = true;

  void start() { ok = capture.begin(); }
  void cut(const RemoteMade* made) {
    if (!ok) return;
    SequentialScans::Step step;
    step.trace = capture.take();
    write_trace(step.trace);
    if (made) {
      step.made = true;
      step.remote = *made;
    }
    steps.push_back(std::move(step));
  }
};

struct SequentialNest {
  int k;
  int s;
  const Loop* outer;
  const Loop* g;
  const std::vector<Loop*>* nest_loops;
  const SequentialRun* run;
  Recording* rec = nullptr;

  void open_marker(schemes::LoopSpan& span) {
    const double est = nest_iterations(*nest_loops);
    span.line = outer->line;
    span.loop = outer;
    span.iterations = est;
    span.time = g->time;
    BinDir code;
    code.data = {schemes::DIR_LOOP_MARKER, outer->line, 0, static_cast<int>(est)};
    code.time = static_cast<float>(1000.0 / machines()[static_cast<size_t>(current_machine())].proc_perf * g->time);
    run->original(outer)->parallelised = 0;
    insert_directive(outer, main_routine(), s, "SEQ BEG", code);
  }

  bool covered(const Var* v) const {
    for (const Loop* l = outer; l; l = l->parent)
      if (std::find(l->remote_vars.begin(), l->remote_vars.end(), v) != l->remote_vars.end()) return true;
    return false;
  }

  void remote_accesses() {
    TextLine().parts("SEQ LOOP: line=", outer->line, "   curr_loop=", g->line, "\n").write();
    // The unit's body, like a nest whose line holds no statement, has nothing
    // to fetch before: its reads are fetched before their own statements.
    const int head_oper = outer->parent ? oper_id_of_line(*outer) : -1;
    const VarAccess* last_write = nullptr;
    // The nest's writes, by array and by statement, made at the first read
    // that asks: a loop calling a routine of many kernels holds thousands of
    // accesses, and the scan asks for every read.
    std::unordered_set<const Var*> written;
    std::unordered_map<int, const VarAccess*> first_array_write;
    bool writes_indexed = false;
    const auto index_writes = [&]() {
      if (writes_indexed) return;
      writes_indexed = true;
      for (const VarAccess& a : outer->var_access) {
        if (a.mode != 'W') continue;
        written.insert(a.var);
        if (a.var && a.var->rank >= 1) first_array_write.emplace(a.oper, &a);
      }
    };
    size_t next = 0;
    for (const VarAccess& p : outer->var_access) {
      const size_t here = next++;
      // An argument of a merged call: the callee's own accesses stand for it.
      if (p.mode == 'W' || !p.var || (run->calls && run->calls->merged_argument(p))) continue;
      bool before_loop = head_oper >= 0, self = true, in_nest = true;
      if (p.that_loop) {
        TextLine().parts("that_loop=", p.that_loop->line, "\n").write();
        if (p.that_loop->id != outer->id) self = false;
      } else {
        TextLine().parts("curr_loop=", outer->line, "   usage_that_loop=NULL  var=", p.var->name.c_str(), "\n").write();
      }
      const Loop* h = chain_head(p.that_loop);
      if (h && h->id != outer->id) in_nest = false;
      const Var* v = p.var;
      if (v->dim_local.empty()) continue;
      if (static_cast<int>(v->dim_local.size()) != v->rank)
        std::printf("Xp err - wrong fill NotDistr  arr=%s  %d %d\n", v->name.c_str(), v->rank,
                    static_cast<int>(v->dim_local.size()));
      bool distributed = false;
      for (Flag f : v->dim_local) distributed = distributed || f == 0;
      if (!distributed) continue;
      index_writes();
      if (written.count(v)) before_loop = false;
      if (!before_loop && !in_nest) continue;
      if (covered(v)) continue;
      const VarAccess* w = last_write && last_write->mode == 'W' && last_write->oper == p.oper ? last_write : nullptr;
      if (!w) {
        auto found = first_array_write.find(p.oper);
        if (found != first_array_write.end()) w = found->second;
      }
      if (w) {
        last_write = w;
        bool local = true;
        for (size_t L = 0; L < p.index.size() && local; ++L) {
          if (local_dim(v, L) == 1) continue;
          bool ok = false;
          int off = version_offset(p, *w, static_cast<int>(L), ok);
          local = ok && off == 0;
        }
        if (local) continue;
      } else {
        bool any = false;
        for (size_t L = 0; L < p.index.size(); ++L) any = any || local_dim(v, L) == 0;
        if (!any) continue;
      }
      if (const Loop* stmt = chain_head(find_oper_in_tree(outer, p.oper))) {
        std::printf("SEQ LOOP:usage is in loop %d\n", stmt->line);
        const int pos = run->nest_of_head(stmt);
        if (pos >= 0 && run->nests->nest_values[static_cast<size_t>(pos)] > 0) {
          std::printf("IT IS PAR LOOP\n");
          continue;
        }
      }
      // Named in the unit the directive goes into: before the nest, the
      // nest's unit; before the statement, the statement's. A nest whose
      // unit has no name for the array fetches before the statement.
      UnitAccess named;
      if (before_loop) {
        named = access_in_unit(p, outer, outer->routine);
        if (!named.var) before_loop = false;
      }
      if (!before_loop) named = access_in_unit(p, nullptr, unit_of_operator(p.oper));
      TextLine()
          .parts("SEQ LOOP: Will use REMOTE ACCESS, loop=", outer->line, "  before_loop=", static_cast<int>(before_loop))
          .parts("  self=", static_cast<int>(self), "  nest=", static_cast<int>(in_nest), "   var=", v->name.c_str(), "\n")
          .write();
      BinDir code;
      code.data.push_back(schemes::DIR_REMOTE);
      if (before_loop) {
        code.data.push_back(head_oper);
        const_cast<Loop*>(outer)->remote_vars.push_back(const_cast<Var*>(v));
      } else {
        code.data.push_back(p.oper);
        std::printf("before oper %d\n", p.oper);
      }
      code.data.push_back(var_index(v));
      DirectiveParts parts;
      parts.is_remote = true;
      TextLine usage;
      usage.text(p.that ? "usage_that not null\n" : "usage_that=NULL\n").text("usage ");
      usage_text(usage, p);
      usage.ch('\n').write();
      for (size_t L = 0; L < p.index.size(); ++L) remote_triple(code, p.index[L], L, {outer->var_name});
      if (named.var) {
        parts.array = named.var->name;
        for (const Expression* e : named.index) {
          const bool whole = !e || e->text == ":" || (before_loop && expr_first_var_name(e));
          parts.indexes.push_back(whole ? ":" : e->text);
        }
      } else {
        // The loaded model holds no record of the statement: the merged
        // access, as the whole array.
        parts.array = get_var_of_routine(const_cast<Var*>(v), *outer)->name;
        parts.indexes.assign(p.index.size(), ":");
      }
      // The index list of the text may be longer than the array's (a
      // dummy of higher rank): those dimensions' triples are the whole one.
      while (code.data.size() < 3 + 3 * parts.indexes.size()) code.data.insert(code.data.end(), {-1, 0, 0});
      RemoteMade made;
      made.before_loop = before_loop;
      made.var = v;
      made.access = here;
      made.text = remote_text(parts);
      made.code = std::move(code);
      made.parts = std::move(parts);
      if (rec) rec->cut(&made);
      insert_remote(made);
      if (rec && rec->ok) rec->start();
    }
    if (rec) rec->cut(nullptr);
  }

  // What each copy writes of its remote access itself: its place among the
  // nests and the directive's insertion.
  void insert_remote(const RemoteMade& made) {
    TextLine()
        .parts("DIR<", s, "> ", made.text.c_str(), "\n")
        .parts("tmp_v_int_id.size()=", static_cast<int>(run->nests->nest_lines.size()), "   k=", k, "\n")
        .parts("tmp_bin_2.data.size()=", static_cast<int>(made.code.data.size()), "\n")
        .write();
    insert_directive(outer, main_routine(), s, made.text, made.code, made.parts);
  }

  void replay(const std::vector<SequentialScans::Step>& steps) {
    for (const SequentialScans::Step& step : steps) {
      write_trace(step.trace);
      if (!step.made) continue;
      if (step.remote.before_loop) const_cast<Loop*>(outer)->remote_vars.push_back(const_cast<Var*>(step.remote.var));
      // The read's fixed indexes are evaluated as the scan evaluates them.
      for (const Expression* e : outer->var_access[step.remote.access].index)
        if (!runs_over(e, {outer->var_name})) fixed_index_value(e);
      insert_remote(step.remote);
    }
  }

  // The scan itself, or a kept one's again for a copy that holds alike all
  // it reads.
  void scan(SequentialScans& scans, std::optional<const Loop*> copied);

  void run_all(SequentialScans& scans, std::optional<const Loop*> copied) {
    schemes::LoopSpan span;
    if (k > 0) open_marker(span);
    scan(scans, copied);
    if (k > 0) {
      BinDir code;
      code.data = {schemes::DIR_LOOP_MARKER, outer->line, 1};
      insert_directive(outer, main_routine(), s, "SEQ END", code);
      schemes::versions()[static_cast<size_t>(main_routine())][static_cast<size_t>(s)].loop_spans.push_back(span);
    }
  }
};

std::uint64_t scan_key(const Loop* outer, size_t loops) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(outer->id)) << 32) | static_cast<std::uint32_t>(loops);
}

// Kept scans of one head that differ; past them a copy is scanned in full.
constexpr size_t kKeptPerHead = 4;

void SequentialNest::scan(SequentialScans& scans, std::optional<const Loop*> copied) {
  // The unit's body, a head on a chain above it, or a copy too big: in full.
  SequentialScans::Kept& now = scans.scratch;
  now.covered.clear();
  now.heads.clear();
  now.steps.clear();
  if (!copied || k == 0 || !outer->parent || outer->tightly || !TraceCapture::available() ||
      !subtree_loops(outer, NestTestReuse::kLoopLimit, now.subtree)) {
    remote_accesses();
    return;
  }
  if (nest_loops->front() != outer || !nest_places(*nest_loops, now.subtree, now.nest_places)) {
    remote_accesses();
    return;
  }
  for (const Loop* l = outer; l; l = l->parent) now.covered.insert(now.covered.end(), l->remote_vars.begin(), l->remote_vars.end());
  std::sort(now.covered.begin(), now.covered.end());
  now.covered.erase(std::unique(now.covered.begin(), now.covered.end()), now.covered.end());
  for (const Loop* l : now.subtree) {
    const int pos = run->nest_of_head(l);
    now.heads.push_back(pos < 0 ? -1 : run->nests->nest_values[static_cast<size_t>(pos)] > 0 ? 1 : 0);
  }
  expression_marks(now.subtree, now.marks);
  std::vector<SequentialScans::Kept>& kept = scans.kept[scan_key(outer, nest_loops->size())];
  for (const SequentialScans::Kept& d : kept) {
    // Loops the tests found alike a kept copy's are not compared again.
    if (d.nest_places != now.nest_places || d.covered != now.covered || d.heads != now.heads || d.marks != now.marks ||
        (d.subtree.front() != *copied && !same_subtrees(d.subtree, now.subtree)))
      continue;
    replay(d.steps);
    ++scans.reused;
    return;
  }
  if (kept.size() >= kKeptPerHead) {
    remote_accesses();
    return;
  }
  Recording recording;
  recording.start();
  if (!recording.ok) {
    remote_accesses();
    return;
  }
  rec = &recording;
  remote_accesses();
  rec = nullptr;
  if (!recording.ok) return;
  now.steps = std::move(recording.steps);
  kept.push_back(now);
}

}  // namespace

void run_sequential_nest(int k, const Loop* outer, const std::vector<Loop*>& loops, const SequentialRun& run,
                         SequentialScans& scans, std::optional<const Loop*> copied) {
  SequentialNest seq{k, run.version, outer, loops.back(), &loops, &run};
  if (k == 0 || !outer->parent) {
    seq.outer = seq.g = routines()[static_cast<size_t>(main_routine())].root;
    seq.k = 0;
  }
  seq.run_all(scans, copied);
}

}  // namespace txm::expert::loops
