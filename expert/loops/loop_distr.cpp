#include "expert/loops/loop_distr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <cstdio>

#include "expert/globals.h"
#include "expert/loops/array_distr.h"
#include "expert/loops/array_writes.h"
#include "expert/loops/assoc_groups.h"
#include "expert/loops/closing_markers.h"
#include "expert/loops/copy_verdicts.h"
#include "expert/loops/loop_graph.h"
#include "expert/loops/nest_reuse.h"
#include "expert/loops/nested_directives.h"
#include "expert/loops/oper_lines.h"
#include "expert/loops/par_directive.h"
#include "expert/loops/remote_access.h"
#include "expert/loops/sequential_nest.h"
#include "expert/loops/unit_names.h"
#include "expert/loops/version_offset.h"
#include "expert/schemes/scheme_directives.h"
#include "model/expressions.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/run_state.h"
#include "model/text_line.h"
#include "model/units.h"
#include "model/usage_print.h"

namespace txm::expert::loops {

using namespace model;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

struct DirectivePartsPart {
  std::vector<std::vector<DirectiveParts>> value;
};

}  // namespace

std::vector<std::vector<DirectiveParts>>& directive_parts() {
  return model::run_state().part<DirectivePartsPart>().value;
}

namespace {

// The directives inserted so far in the run, for the trace.
struct InsertionsPart {
  int count = 0;
};
int& insertions() { return run_state().part<InsertionsPart>().count; }
// Per version of the main unit: its reason records, written once the
// versions that stay have their ids.
std::vector<std::vector<ReasonRecord>> version_reasons;

std::vector<ParVersion>& main_versions() { return schemes::versions()[static_cast<size_t>(main_routine())]; }

// The loops of the loaded model that loops of the merged tree stand for,
// filled once per run of the step.
std::unordered_map<const Loop*, Loop*> originals;
std::unordered_map<const Loop*, int> loop_positions;  // in model::loops
std::unordered_map<const Loop*, size_t> node_of_loop;  // loop node of a merged-tree loop
std::unordered_map<const Loop*, size_t> node_of_head;  // the first loop node a loop heads

// The loops (by id) whose nests stay sequential in a version whatever
// their verdicts: their copies differ, or their iterations would run a
// remote access made for a sequential nest.
struct ForcedSequential {
  std::vector<int> copies;
  std::vector<int> nested;
};

// The place in model::loops of the loop a merged one stands for (-1 for
// none); the last one asked is kept, as one nest's directives ask in turn.
struct LastPosition {
  const Loop* loop = nullptr;
  int position = -1;
};
LastPosition last_position;

// The head of the nest under work, its original and its place, known
// before its directives ask for them.
struct NestUnderWork {
  const Loop* head = nullptr;
  Loop* original = nullptr;
  int position = -1;  // -1: not known, asked of the map
};
NestUnderWork under_work;

void map_originals() {
  originals.clear();
  loop_positions.clear();
  last_position = LastPosition();
  under_work = NestUnderWork();
  for (Loop& o : model::loops()) {
    loop_positions[&o] = static_cast<int>(loop_positions.size());
    originals[&o] = &o;
    for (const Loop* c : o.copies) originals.emplace(c, &o);
  }
}

Loop* original_of(const Loop* l) {
  if (l && l == under_work.head) return under_work.original;
  auto it = originals.find(l);
  return it != originals.end() ? it->second : const_cast<Loop*>(l);
}

int loop_position_of(const Loop* l) {
  if (l == last_position.loop) return last_position.position;
  auto known = loop_positions.find(original_of(l));
  last_position = {l, known != loop_positions.end() ? known->second : -1};
  return last_position.position;
}

std::vector<LoopNode*> nest_nodes;
// Per nest: whether the merged tree holds its head more than once; the
// loaded loop its head stands for; whether it is the first nest of its head.
std::vector<char> nest_copied;
std::vector<Loop*> nest_originals;
std::vector<char> first_of_head;
// What the model's calls do, judged once for every version.
std::shared_ptr<CallJudge> call_judge;

int kind_of(const BinDir& c) { return c.data.empty() ? 0 : c.data[0]; }
int at(const BinDir& c, size_t i) { return i < c.data.size() ? c.data[i] : 0; }

int nest_position_of_head(const Loop* head) {
  if (head && head == under_work.head && under_work.position >= 0) return under_work.position;
  auto found = node_of_head.find(head);
  return found != node_of_head.end() ? static_cast<int>(found->second) : -1;
}

int oper_on_line(const Loop* l, int line) {
  if (l)
    for (size_t i = std::min(l->oper_lines.size(), l->oper_ids.size()); i-- > 0;)
      if (l->oper_lines[i] == line) return l->oper_ids[i];
  return -1;
}

// "before loop L : V" (or after) for every nest.
void print_nest_values(const VersionNests& nests, const char* when) {
  TextLine line;
  for (size_t k = 0; k < nests.nest_lines.size(); ++k)
    line.parts(when, " loop ", nests.nest_lines[k], " : ", nests.nest_values[k], "\n").write();
}

void print_remote_codes() {
  std::printf("TEST ONLY REMOTE\n");
  for (const ParVersion& v : main_versions())
    for (const BinDir& c : v.v_dir_bin) {
      if (kind_of(c) != schemes::DIR_REMOTE) continue;
      TextLine line;
      for (int x : c.data) line.number(x).ch(' ');
      line.ch('\n').write();
    }
  std::printf("TEST END\n");
}

// Keeps row 0 of the nest values in step with the verdict. A nest whose
// loop is among the forced ones stays sequential whatever its verdict.
void record_verdict(size_t k, const LoopNode& node, const NestResult& r, const std::vector<LoopNode*>& nodes,
                    const ForcedSequential& forced, std::vector<int>& nest_values) {
  int value = 0;
  if (r.reason != REASON_NONE) {
    TextLine().parts(" bad case ", r.reason, "\n").write();
  } else {
    TextLine().text(" loop ").number(node.loops.back()->line).text(" ok\n").write();
    std::printf("flags=");
    for (auto f : r.flags) TextLine().number(f).ch(' ').write();
    std::printf("\n");
    for (auto f : r.flags)
      if (f == 1) value = static_cast<int>(node.loops.size());
    const int id = node.loops.front()->id;
    const auto holds = [id](const std::vector<int>& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (value > 0 && holds(forced.copies)) {
      TextLine().text("loop ").number(node.loops.front()->line).text(" stays sequential: its copies differ\n")
          .write();
      value = 0;
    } else if (value > 0 && holds(forced.nested)) {
      TextLine().text("loop ").number(node.loops.front()->line)
          .text(" stays sequential: its iterations would run a remote access\n").write();
      value = 0;
    }
  }
  if (nest_values[k] == -2) nest_values[k] = value;
  // Enclosing rule: a nest inside a parallel nest gets no directive.
  const Loop* cur = node.loops.front();
  while (cur->parent && cur->parent->parent) {
    // The nest that holds the parent in the merged tree (not one of its line).
    auto found = node_of_loop.find(cur->parent);
    if (found == node_of_loop.end()) break;
    const size_t enclosing = found->second;
    if (nest_values[enclosing] > 0) nest_values[k] = -1;
    cur = nodes[enclosing]->loops.front();
  }
}

// Within a run of consecutive remote-access codes, the first code of an
// (array, statement) that has parts of its own leads: every later code of
// the run with that array and statement narrows its indexes (an index that
// differs becomes ":") and goes; the codes before the leader stay as they
// are. Leaders are united and printed in the order of the codes. A run of
// thousands of reads (a loop calling a routine of many kernels) is one
// pass over it, each group once.
void unite_remote_accesses_of(ParVersion& v, std::vector<DirectiveParts>& parts) {
  const size_t n = v.v_dir_bin.size();
  const auto key_of = [&](size_t i) {
    return (static_cast<unsigned long long>(static_cast<unsigned>(at(v.v_dir_bin[i], 2))) << 32) |
           static_cast<unsigned>(at(v.v_dir_bin[i], 1));
  };
  std::vector<char> gone(n, 0);
  bool any_gone = false;
  struct Group {
    std::vector<size_t> codes;
    size_t seen = 0;
  };
  std::unordered_map<unsigned long long, Group> groups;
  for (size_t begin = 0; begin < n;) {
    if (kind_of(v.v_dir_bin[begin]) != schemes::DIR_REMOTE) {
      ++begin;
      continue;
    }
    size_t end = begin;
    while (end < n && kind_of(v.v_dir_bin[end]) == schemes::DIR_REMOTE) ++end;
    groups.clear();
    for (size_t i = begin; i < end; ++i) groups[key_of(i)].codes.push_back(i);
    for (size_t d = begin; d < end; ++d) {
      Group& g = groups[key_of(d)];
      const size_t own = g.seen++;
      if (gone[d] || !parts[d].is_remote) continue;
      BinDir& dc = v.v_dir_bin[d];
      for (size_t k = own + 1; k < g.codes.size(); ++k) {
        const size_t e = g.codes[k];
        for (size_t m = 0; m < parts[d].indexes.size(); ++m) {
          if (parts[d].indexes[m] == ":") continue;
          if (3 * m + 5 >= dc.data.size()) {
            fatal_error("ERROR: Mem check " + std::to_string(3 * m + 5) + " >= " + std::to_string(dc.data.size()) + "\n");
          }
          const bool differs = m >= parts[e].indexes.size() || parts[e].indexes[m] != parts[d].indexes[m];
          if (!differs) continue;
          parts[d].indexes[m] = ":";
          dc.data[3 * m + 3] = -1;
          dc.data[3 * m + 4] = 0;
          dc.data[3 * m + 5] = 0;
        }
      }
      v.lines[d] = remote_text(parts[d]);
      TextLine().text("unite rem dir -> ").text(v.lines[d]).ch('\n').write();
      for (size_t k = own + 1; k < g.codes.size(); ++k) gone[g.codes[k]] = 1;
      any_gone = any_gone || own + 1 < g.codes.size();
    }
    begin = end;
  }
  if (!any_gone) return;
  // The united ones go, the others keep their order.
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (gone[i]) continue;
    if (kept != i) {
      v.v_dir_bin[kept] = std::move(v.v_dir_bin[i]);
      v.lines[kept] = std::move(v.lines[i]);
      parts[kept] = std::move(parts[i]);
    }
    ++kept;
  }
  // Anything past the codes stays after them.
  v.v_dir_bin.erase(v.v_dir_bin.begin() + static_cast<long>(kept), v.v_dir_bin.begin() + static_cast<long>(n));
  v.lines.erase(v.lines.begin() + static_cast<long>(kept), v.lines.begin() + static_cast<long>(n));
  parts.erase(parts.begin() + static_cast<long>(kept), parts.begin() + static_cast<long>(n));
}

void merge_remote_accesses_of(ParVersion& v, const std::vector<DirectiveParts>& parts) {
  std::string o;
  int h = 0, c = 0;
  bool p = false;
  // A code past the parts (inserted by another step) has none of its own.
  const DirectiveParts none;
  for (size_t i = 0; i < v.v_dir_bin.size(); ++i) {
    const BinDir& code = v.v_dir_bin[i];
    const DirectiveParts& own = i < parts.size() ? parts[i] : none;
    if (kind_of(code) == schemes::DIR_REMOTE && own.is_remote) {
      p = own.lead_blank;
      const int op = at(code, 1);
      if (op != h) o.clear();
      o += o.empty() ? "REMOTE_ACCESS (" : ",";
      o += access_text(own);
      if (op == h) {
        if (++c > 1) {
          if (i > 0) v.lines[i - 1].clear();
          v.lines[i] = o + ")";
        }
      } else {
        c = 1;
        h = op;
        v.lines[i] = o + ")";
      }
    } else {
      if (kind_of(code) == schemes::DIR_PARALLEL && p) {
        if (i > 0) v.lines[i - 1].clear();
        v.lines[i] += "," + o + ")";
      }
      p = false;
      h = 0;
    }
  }
}

bool same_codes(const ParVersion& a, const ParVersion& b) {
  if (a.v_dir_bin.size() != b.v_dir_bin.size()) return false;
  // Equal data on another loop (a line of another file) is another code.
  for (size_t i = 0; i < a.v_dir_bin.size(); ++i)
    if (a.v_dir_bin[i].data != b.v_dir_bin[i].data || a.v_dir_bin[i].loop != b.v_dir_bin[i].loop) return false;
  return true;
}

void remove_duplicates() {
  std::vector<ParVersion>& vs = main_versions();
  TextLine().text("Dup delete total=").number(static_cast<int>(vs.size())).ch('\n').write();
  for (size_t i = 0; i < vs.size(); ++i)
    for (size_t j = i + 1; j < vs.size();) {
      TextLine().text("dup del i=").number(static_cast<int>(i)).text(" j=").number(static_cast<int>(j)).ch('\n')
          .write();
      if (!same_codes(vs[i], vs[j])) {
        ++j;
        continue;
      }
      vs.erase(vs.begin() + static_cast<long>(j));
      directive_parts().erase(directive_parts().begin() + static_cast<long>(j));
      version_reasons.erase(version_reasons.begin() + static_cast<long>(j));
    }
}

struct SpanKey {
  int line;
  const Loop* loop;
  bool operator==(const SpanKey& o) const { return line == o.line && loop == o.loop; }
};
struct SpanKeyHash {
  size_t operator()(const SpanKey& k) const { return std::hash<const Loop*>()(k.loop) * 31 + std::hash<int>()(k.line); }
};

// A marker sets the first span of its line and loop.
void record_spans() {
  for (ParVersion& v : main_versions()) {
    std::unordered_map<SpanKey, size_t, SpanKeyHash> first_span;
    first_span.reserve(v.loop_spans.size());
    for (size_t i = 0; i < v.loop_spans.size(); ++i)
      first_span.emplace(SpanKey{v.loop_spans[i].line, v.loop_spans[i].loop}, i);
    for (size_t p = 0; p < v.v_dir_bin.size(); ++p) {
      const BinDir& c = v.v_dir_bin[p];
      if (kind_of(c) != schemes::DIR_LOOP_MARKER) continue;
      auto found = first_span.find(SpanKey{at(c, 1), c.loop});
      if (found == first_span.end()) continue;
      schemes::LoopSpan& sp = v.loop_spans[found->second];
      if (at(c, 2) != 0) {
        sp.last = std::max(static_cast<int>(p) - 1, sp.first);
      } else {
        sp.first = static_cast<int>(p) + 1;
      }
    }
  }
}

// Without a version no loop runs in parallel: the count names none.
void no_parallel_loop_without_versions() {
  if (!main_versions().empty()) return;
  for (Loop& l : model::loops()) l.parallelised = 0;
}

void count_parallelised() {
  no_parallel_loop_without_versions();
  // Per version, the loaded loops that carry its markers.
  std::vector<std::unordered_set<const Loop*>> marked(main_versions().size());
  for (size_t s = 0; s < main_versions().size(); ++s) {
    for (const BinDir& c : main_versions()[s].v_dir_bin)
      if (kind_of(c) == schemes::DIR_LOOP_MARKER && c.loop) marked[s].insert(original_of(c.loop));
  }
  for (Loop& l : model::loops()) {
    if (l.parallelised == 1) continue;
    for (const auto& m : marked)
      if (!m.count(&l)) {
        l.parallelised = 1;
        break;
      }
  }
  for (Loop& l : model::loops())
    if (!l.parent) l.parallelised = 0;
  int j = 0, k = 0;
  for (const Loop& l : model::loops()) {
    if (l.parent) ++k;
    if (l.parallelised != 1) continue;
    ++j;
    for (const Depend& d : l.depends)
      if (d.kind == VAR_DEP_IS)
        TextLine().text("In loop ").number(l.line).text(" is var depend by '")
            .text(d.var ? d.var->name.c_str() : "").text("', but DADed parallelized this loop\n").write();
  }
  TextLine().text("Paralellized loops=").number(j).text("    Total ").number(k).text(" loops\n").write();
  std::printf("Paralellized ( ");
  for (const Loop& l : model::loops())
    if (l.parallelised == 1) TextLine().number(l.line).ch(' ').write();
  std::printf(") \n");
}

}  // namespace

void insert_directive(const Loop* nest, int routine, int version, const std::string& text, const BinDir& code,
                      const DirectiveParts& parts) {
  ParVersion& v = schemes::versions()[static_cast<size_t>(routine)][static_cast<size_t>(version)];
  std::vector<DirectiveParts>& side = directive_parts()[static_cast<size_t>(version)];
  side.resize(v.v_dir_bin.size());
  TextLine line;
  line.parts("ss=", ++insertions(), "  insert '", text.c_str(), "'  \n").text("bin_dir ");
  for (int x : code.data) line.number(x).ch(' ');
  line.ch('\n').write();
  size_t pos = v.v_dir_bin.size();
  ClosingMarkers* marked = ClosingMarkers::of(v);
  if (!v.v_dir_bin.empty() && kind_of(v.v_dir_bin.back()) == schemes::DIR_LOOP_MARKER) {
    if (!nest) return;
    int found = -1;
    const Loop* reached = nest;
    for (const Loop* cur = nest; cur->parent && found < 0; cur = cur->parent) {
      reached = cur;
      if (marked && !marked->may_close(cur->parent)) continue;
      for (size_t p = v.v_dir_bin.size(); p-- > 0;) {
        const BinDir& c = v.v_dir_bin[p];
        if (closing_marker(c) && c.loop == cur->parent) {
          found = static_cast<int>(p);
          reached = cur->parent;
          break;
        }
      }
    }
    TextLine().parts("p=", loop_position_of(reached), " loops[p].line=", reached->line, "\n").write();
    if (found >= 0) pos = static_cast<size_t>(found);
  }
  BinDir placed = code;
  placed.loop = nest;
  v.v_dir_bin.insert(v.v_dir_bin.begin() + static_cast<long>(pos), std::move(placed));
  if (marked) marked->added(v.v_dir_bin[pos]);
  v.lines.insert(v.lines.begin() + static_cast<long>(pos), text);
  side.insert(side.begin() + static_cast<long>(pos), parts);
}

void unite_remote_accesses(ParVersion& version, std::vector<DirectiveParts>& parts) {
  parts.resize(version.v_dir_bin.size());
  unite_remote_accesses_of(version, parts);
}

void merge_remote_accesses(ParVersion& version, const std::vector<DirectiveParts>& parts) {
  merge_remote_accesses_of(version, parts);
}

Var* get_var_of_routine(Var* v, const Loop& loop) {
  // A variable of the loop's own unit is the one: a group that a dummy
  // passed two actuals united holds two of them.
  if (v && v->routine == loop.routine) return v;
  for (const auto& group : associations()) {
    if (std::find(group.begin(), group.end(), v) == group.end()) continue;
    for (Var* m : group)
      if (m && m->routine == loop.routine) return m;
    fatal_error("get_var_of_routine will return NULL\n");
  }
  return v;
}

int oper_id_of_line(const Loop& nest) {
  // The unit's body: its own line is no statement.
  if (!nest.parent) return -1;
  if (nest.header_oper >= 0) return nest.header_oper;
  int own = oper_on_line(&nest, nest.line);
  if (own < 0) {
    const Routine* unit = model::find_routine(nest.routine);
    const Loop* root = unit && unit->root ? unit->root : nullptr;
    if (!root && main_routine() >= 0 && static_cast<size_t>(main_routine()) < routines().size())
      root = routines()[static_cast<size_t>(main_routine())].root;
    own = oper_on_line(find_oper_line_in_tree(root, nest.line), nest.line);
  }
  if (own < 0) fatal_error("no oper id");
  return own;
}

double nest_iterations(const std::vector<Loop*>& nest) {
  if (nest.empty()) return 1.0;
  const Loop* g = nest.back();
  if (g->var_name.empty()) return g->iter;
  double est = 1.0;
  for (const Loop* l : nest) {
    double n = 10.0;
    if (l->first && l->last && l->step) {
      const float last = calc_expr_or(l->last, 10.0f), first = calc_expr_or(l->first, 1.0f),
                  step = calc_expr_or(l->step, 1.0f);
      if (l->first->calculated && l->last->calculated && l->step->calculated && step != 0.0f) {
        const float diff = last - first;
        n = std::trunc(static_cast<double>(diff / step) + 1.0);
      }
    }
    est *= n;
    if (!std::isfinite(est) || est > INT_MAX) return INT_MAX;
    if (est < -static_cast<double>(INT_MAX)) return -static_cast<double>(INT_MAX);
  }
  return est;
}

namespace {

// One version's loop distribution; the nests of the loops forced stay
// sequential.
void distribute_version(size_t s, const ForcedSequential& forced) {
  std::vector<ParVersion>& vs = main_versions();
  const std::vector<LoopNode*>& nodes = nest_nodes;
  TextLine().text("sch ").number(static_cast<int>(s)).ch('\n').write();
  reset_version_arcs();
  start_version_shadows();
  array_distribution(vs[s], static_cast<int>(s));
  ClosingMarkers marked(vs[s]);
  directive_parts()[s].assign(vs[s].v_dir_bin.size(), DirectiveParts());
  version_reasons[s].clear();
  VersionNests nests;
  std::vector<int>& nest_lines = nests.nest_lines;
  std::vector<int>& nest_values = nests.nest_values;
  std::vector<NestResult>& nest_results = nests.nest_results;
  nest_lines.reserve(nodes.size());
  nest_values.reserve(nodes.size());
  nest_results.reserve(nodes.size());
  for (LoopNode* n : nodes) {
    for (Loop* l : n->loops) l->remote_vars.clear();
    nest_lines.push_back(n->loops.front()->line);
    nest_values.push_back(n->loops.front()->parent ? -2 : 0);
  }
  print_nest_values(nests, "before");
  NestContext ctx;
  ctx.calls = call_judge;
  NestTestReuse tests;
  // Per nest: the kept copy its loops matched in the tests.
  std::vector<const Loop*> alike(nodes.size(), nullptr);
  for (size_t k = 0; k < nodes.size(); ++k) {
    NestResult r = tests.test(*nodes[k], ctx, nest_copied[k] != 0, &alike[k]);
    record_verdict(k, *nodes[k], r, nodes, forced, nest_values);
    reasons_of_nest(*nodes[k], r, version_reasons[s]);
    nest_results.push_back(std::move(r));
  }
  std::printf("\n");
  print_nest_values(nests, "after");
  ParLoopContext par_ctx;
  par_ctx.calls = call_judge.get();
  const DistributionCodes codes(vs[s]);
  par_ctx.codes = &codes;
  SequentialRun seq_run;
  seq_run.version = static_cast<int>(s);
  seq_run.calls = call_judge.get();
  seq_run.nests = &nests;
  seq_run.nest_of_head = nest_position_of_head;
  seq_run.original = original_of;
  SequentialScans scans;
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (nest_values[k] > 0) {
      // A directive that cannot be written gives its own reason; any other
      // refusal is a dependence its clauses would not excuse.
      const size_t had = version_reasons[s].size();
      if (!parallel_nest(*nodes[k], nest_results[k], static_cast<int>(s), &version_reasons[s], par_ctx)) {
        nest_values[k] = 0;
        if (version_reasons[s].size() == had) reasons_of_unclaused_nest(*nodes[k], nest_results[k], version_reasons[s]);
      }
    }
    if (nest_values[k] != 0) continue;
    under_work = {nodes[k]->loops.front(), nest_originals[k], first_of_head[k] ? static_cast<int>(k) : -1};
    run_sequential_nest(static_cast<int>(k), nodes[k]->loops.front(), nodes[k]->loops, seq_run, scans,
                        nest_copied[k] != 0 ? std::optional<const Loop*>(alike[k]) : std::nullopt);
  }
  under_work = NestUnderWork();
}

// One text row on every loop of the head's nest, the head first.
void nested_reason_rows(const Loop* head, const std::string& text, std::vector<ReasonRecord>& out) {
  auto found = node_of_loop.find(head);
  std::vector<const Loop*> nest{head};
  if (found != node_of_loop.end()) nest.assign(nest_nodes[found->second]->loops.begin(), nest_nodes[found->second]->loops.end());
  for (size_t k = 0; k < nest.size(); ++k) {
    ReasonRecord rec;
    rec.loop = nest[k];
    rec.text = text;
    rec.same_type_as_previous = k > 0;
    out.push_back(rec);
  }
}

}  // namespace

void find_loop_distr() {
  const GroupIndex groups;
  OperLines oper_lines;
  ArrayWrites writes;
  std::vector<ParVersion>& vs = main_versions();
  const size_t count = vs.size();
  directive_parts().assign(count, {});
  version_reasons.assign(count, {});
  map_originals();
  call_judge = std::make_shared<CallJudge>();
  nest_nodes.clear();
  for (LoopNode& n : schemes::array_graph().nodes)
    if (n.is_loop && !n.loops.empty()) nest_nodes.push_back(&n);
  nest_copied.clear();
  nest_originals.clear();
  for (const LoopNode* n : nest_nodes) {
    nest_originals.push_back(original_of(n->loops.front()));
    nest_copied.push_back(nest_originals.back()->copies.size() > 1 ? 1 : 0);
  }
  node_of_loop.clear();
  node_of_head.clear();
  first_of_head.clear();
  for (size_t k = 0; k < nest_nodes.size(); ++k) {
    for (const Loop* l : nest_nodes[k]->loops) node_of_loop.emplace(l, k);
    first_of_head.push_back(node_of_head.emplace(nest_nodes[k]->loops.front(), k).second ? 1 : 0);
  }
  const TreeCopies copies = tree_copies(routines()[static_cast<size_t>(main_routine())].root);
  for (size_t s = 0; s < count; ++s) {
    // The source holds a called unit's loop once: when its copies get
    // different directives, the version is distributed again with that
    // loop sequential in every copy; a parallel nest whose iterations would
    // run a remote access made for a sequential nest stays sequential too;
    // until neither is left.
    const ParVersion start = vs[s];
    ForcedSequential forced;
    std::vector<std::pair<const Loop*, std::string>> nested_reasons;
    for (;;) {
      distribute_version(s, forced);
      const std::vector<int> differing = differing_copies(vs[s], copies);
      // Copies that differ first: a nest they leave sequential may place
      // the remote access that the other test finds.
      const std::vector<NestedRemote> nested =
          differing.empty() ? remote_inside_parallel_loops(vs[s]) : std::vector<NestedRemote>{};
      if (differing.empty() && nested.empty()) break;
      for (int id : differing) {
        TextLine().text("copies of loop ").number(id).text(" get different directives in version ")
            .number(static_cast<int>(s)).ch('\n').write();
        forced.copies.push_back(id);
      }
      for (const NestedRemote& n : nested) {
        TextLine().text("loop ").number(n.head->line).text(" would run the remote access before operator ")
            .number(n.oper).text(" in version ").number(static_cast<int>(s)).ch('\n').write();
        if (std::find(forced.nested.begin(), forced.nested.end(), n.head->id) != forced.nested.end()) continue;
        forced.nested.push_back(n.head->id);
        nested_reasons.emplace_back(n.head, nested_remote_reason(n, directive_parts()[s]));
      }
      vs[s] = start;
    }
    for (int id : forced.copies) copies_reason(copies.at(id), version_reasons[s]);
    for (const auto& [head, text] : nested_reasons) nested_reason_rows(head, text, version_reasons[s]);
  }
  for (size_t s = 0; s < vs.size(); ++s) schemes::print_version(vs[s], static_cast<int>(s));
  print_remote_codes();
  for (size_t s = 0; s < vs.size(); ++s) unite_remote_accesses(vs[s], directive_parts()[s]);
  print_remote_codes();
  for (size_t s = 0; s < vs.size(); ++s) merge_remote_accesses(vs[s], directive_parts()[s]);
  remove_duplicates();
  record_spans();
  for (size_t s = 0; s < vs.size(); ++s) schemes::print_version(vs[s], static_cast<int>(s));
  count_parallelised();
}

void write_version_reasons() {
  const std::vector<ParVersion>& vs = main_versions();
  for (size_t s = 0; s < vs.size() && s < version_reasons.size(); ++s) write_reason_rows(version_reasons[s], vs[s].id);
}

}  // namespace txm::expert::loops
