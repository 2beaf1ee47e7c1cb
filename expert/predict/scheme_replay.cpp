/*
 * Replays a version's coded directives in order and sums their predicted times on the current
 * processor grid. model_scheme takes one code at a time, lets the matching function decode it and
 * model it into directive_interval, and adds the outcome to the path being followed. A jump splits
 * a path into two weighted ones, which merge_paths joins again where they meet. Loops met on the
 * way also enter the version's interval tree. The empty, directive and loop overhead intervals
 * must be set up, and reset_paths called, before a replay.
 */
#include "expert/predict/scheme_replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "expert/predict/call_records.h"
#include "expert/predict/call_sequences.h"
#include "expert/predict/inter.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/run_state.h"
#include "model/text_line.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::expert::predict {

using predlib::Interval;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

// The overhead times made for the last loop closed and what they were made
// from: the closings of a called unit's loop's copies repeat them.
struct KeptOverhead {
  std::unique_ptr<Interval> times;
  const Interval* per_iteration = nullptr;
  float time = 0.0f;
  int procs = 0;
  int grid = 0;
};

// A code's description lines ("str dir=", "bin dir="), by its data and
// directive text.
struct CodeText {
  std::vector<int> data;
  std::string line;
  std::string text;
};

// The state of the current run's replay. It owns the trees and the kept intervals, to which the
// versions hold bare pointers, so an entry may be freed only along with the pointers to it.
struct ReplayPart {
  std::vector<ModelPath> paths;
  // The path the replay extends: the one furthest behind.
  int current_path = 0;
  std::unique_ptr<Interval> empty_interval;
  std::unique_ptr<Interval> loop_overhead_interval;
  std::unique_ptr<Interval> directive_interval;
  std::vector<std::unique_ptr<Inter>> trees;
  std::vector<std::unique_ptr<Interval>> kept;
  KeptOverhead overhead;
  // The descriptions of the codes lately replayed, the next to replace.
  std::vector<CodeText> code_texts;
  size_t next_code_text = 0;
};

ReplayPart& replay() { return model::run_state().part<ReplayPart>(); }
int& current_path() { return replay().current_path; }
std::vector<std::unique_ptr<Inter>>& trees() { return replay().trees; }
std::vector<std::unique_ptr<Interval>>& kept() { return replay().kept; }

}  // namespace

std::vector<ModelPath>& paths() { return replay().paths; }
std::unique_ptr<Interval>& empty_interval() { return replay().empty_interval; }
std::unique_ptr<Interval>& loop_overhead_interval() { return replay().loop_overhead_interval; }
std::unique_ptr<Interval>& directive_interval() { return replay().directive_interval; }

namespace {

// The position at which a taken jump lands. A jump that stands beyond it would lead backwards and
// is ignored.
constexpr int kJumpTarget = 4;
constexpr double kJumpProbability = 0.5;

// Reads a code's elements in turn; past the end it gives 0.
struct CodeReader {
  const std::vector<int>& d;
  size_t at;
  int next() { return at < d.size() ? d[at++] : (++at, 0); }
  int peek(size_t i) const { return i < d.size() ? d[i] : 0; }
};

// The loop of a parallel-loop or marker code: the code's own record; for a
// code without one, the loop on its line in the main unit's file.
const model::Loop* code_loop(const BinDir& code, int line) {
  if (code.loop) return code.loop;
  const int file = model::main_routine() >= 0 && static_cast<size_t>(model::main_routine()) < model::routines().size()
                       ? model::routines()[static_cast<size_t>(model::main_routine())].file
                       : -1;
  return find_loop_by_line_in_all(file, line);
}

// An index outside the variable table gives null, so a caller must test the result before using
// it.
model::Var* var_at(int index) {
  if (index < 0 || static_cast<size_t>(index) >= model::vars().size()) return nullptr;
  return &model::vars()[static_cast<size_t>(index)];
}

// Starts a path with its own three fresh intervals; position is the index of the code it replays
// next.
ModelPath new_path(double weight, int position) {
  ModelPath p;
  p.weight = weight;
  p.position = position;
  p.max_interval = std::make_unique<Interval>(0);
  p.min_interval = std::make_unique<Interval>(0);
  p.mean_interval = std::make_unique<Interval>(0);
  return p;
}

double exec_sum(const Interval& iv) {
  double s = 0.0;
  for (int i = 0; i < predlib::GetCurrentProcCount(); ++i) s += iv.GetProcTime(i, predlib::Execution_time);
  return s;
}

// Joins every pair of paths waiting at the same position, so that the codes after a meeting point
// are replayed once. Paths already beyond last are left apart.
void merge_paths(std::vector<ModelPath>& ps, int last) {
  for (size_t c = 0; c < ps.size(); ++c)
    for (size_t idx = c + 1; idx < ps.size();) {
      ModelPath& a = ps[c];
      ModelPath& b = ps[idx];
      if (a.position != b.position || a.position > last) {
        ++idx;
        continue;
      }
      model::TextLine().text("svertka ").number(static_cast<int>(c)).text(" << ").number(static_cast<int>(idx))
          .text(" << ").number(static_cast<int>(ps.size()) - 1).text("   ").write();
      // The mean is weighted by the paths' shares: weights 0.5 and 0.25 count as 2/3 and 1/3, and
      // the joined path weighs 0.75.
      const double e = a.weight + b.weight;
      a.mean_interval->Combine(*b.mean_interval, a.weight / e, b.weight / e);
      model::TextLine().text("exec ").fixed(a.mean_interval->GetProcTime(0, predlib::Execution_time), 6).ch('\n')
          .write();
      a.weight = e;
      // The minimum and maximum are chosen whole, by execution time summed over the processors,
      // and not processor by processor.
      if (exec_sum(*a.min_interval) > exec_sum(*b.min_interval)) a.min_interval->CopyTimes(*b.min_interval);
      if (exec_sum(*a.max_interval) < exec_sum(*b.max_interval)) a.max_interval->CopyTimes(*b.max_interval);
      // The last path fills the freed place. idx does not advance, so the path moved in is
      // compared next.
      if (idx + 1 != ps.size()) ps[idx] = std::move(ps.back());
      ps.pop_back();
    }
}

// The code holds the variable, the number of dimensions, one flag for each, then a low and high
// pair for each. A negative count is read as none.
void model_distribute(const BinDir& code) {
  CodeReader r{code.data, 1};
  model::Var* v = var_at(r.next());
  DistrInfo d;
  d.n = std::max(r.next(), 0);
  for (int j = 0; j < d.n; ++j) d.flags.push_back(r.next());
  for (int j = 0; j < d.n; ++j) {
    d.low.push_back(r.next());
    d.high.push_back(r.next());
  }
  if (v) model_create_arrays(*v, d);
}

void model_align(const BinDir& code) {
  CodeReader r{code.data, 1};
  model::Var* v = var_at(r.next());
  model::Var* t = var_at(r.next());
  const int G = std::max(r.next(), 0);
  if (!v || !t) return;
  AlignInfo a;
  a.rank = t->rank;
  // Runs to the larger of the two counts so that each triple in the code is consumed, which keeps
  // the reader in step for the shadow pairs after them. With G = 3 and rank 2, three triples are
  // read and two kept; with G = 1 and rank 2, the second is a default one.
  for (int o = 0; o < std::max(G, a.rank); ++o) {
    AlignTriple e;
    if (o < G) {
      e.axis = r.next();
      e.coeff = r.next();
      e.cons = r.next();
    }
    if (o < a.rank) a.dims.push_back(o < G ? e : AlignTriple{});
  }
  ShadowInfo s;
  s.rank = v->rank;
  for (int u = 0; u < s.rank; ++u) {
    s.low.push_back(r.next());
    s.high.push_back(r.next());
  }
  std::printf("Align koeff resort = ");
  for (const AlignTriple& e : a.dims) model::TextLine().text("Axis ").number(e.axis).text(" Koeff ").number(e.coeff)
      .ch(' ').number(e.cons).text("  \n").write();
  model_align_arrays(*v, *t, a, s);
}

// Pairs of a code, first dimension first, into lists held last dimension first.
void read_pairs(CodeReader& r, int rank, std::vector<int>& low, std::vector<int>& high) {
  low.assign(static_cast<size_t>(std::max(rank, 0)), 0);
  high.assign(low.size(), 0);
  // For rank 2 the elements 1 2 3 4 give low = {3, 1} and high = {4, 2}.
  for (int i = rank - 1; i >= 0; --i) {
    low[static_cast<size_t>(i)] = r.next();
    high[static_cast<size_t>(i)] = r.next();
  }
}

// Decodes a parallel loop, models it, and records its times with the version and in its tree. The
// fields have no labels, so they must be read exactly in this order; one element too many or too
// few shifts all that follow.
void model_parallel_loop(ParVersion& V, const BinDir& code) {
  CodeReader r{code.data, 1};
  // The three counts come first because the lists sized by them are filled only after the mapping
  // and the loop ranges.
  const int nr = std::max(r.next(), 0), nh = std::max(r.next(), 0), na = std::max(r.next(), 0);
  red_entries().assign(static_cast<size_t>(nr), RedEntry{});
  shadow_entries().assign(static_cast<size_t>(nh), ShadowEntry{});
  across_entries().assign(static_cast<size_t>(na), AcrossEntry{});
  const int line = r.next();
  model::Var* mapped = var_at(r.next());
  MapInfo map;
  map.R = std::max(r.next(), 0);
  for (int i = 0; i < map.R; ++i) {
    AlignTriple e;
    e.axis = r.next();
    e.coeff = r.next();
    e.cons = r.next();
    map.dims.push_back(e);
  }
  LoopInfo loop;
  loop.L = std::max(r.next(), 0);
  double iters = 1.0;
  for (int i = 0; i < loop.L; ++i) {
    LoopRangeInfo e;
    e.first = r.next();
    e.last = r.next();
    e.step = r.next();
    loop.dims.push_back(e);
    // The product over the nested dimensions is the iteration count of the whole nest; one empty
    // dimension makes it 0.
    iters = iters * fractional_trip_count(e.first, e.last, e.step);
  }
  for (RedEntry& e : red_entries())
    for (int& x : e.values) x = r.next();
  std::vector<size_t> corner_at;
  for (ShadowEntry& e : shadow_entries()) {
    e.widths_given = r.next() == 1;
    // The position is noted only for the printout further down, which looks at the elements again
    // with peek().
    corner_at.push_back(r.at);
    e.corner = r.next() == 1;
    e.var = var_at(r.next());
    // The code holds width pairs only when the flag says so; reading them regardless would eat the
    // next entry.
    if (e.widths_given) read_pairs(r, e.var ? e.var->rank : 0, e.low, e.high);
  }
  for (AcrossEntry& e : across_entries()) {
    e.var = var_at(r.next());
    read_pairs(r, e.var ? e.var->rank : 0, e.low, e.high);
  }
  model::TextLine().text("iters=").fixed(iters, 0).ch('\n').write();
  // The code's time is microseconds per iteration: 2 with 100 by 50 iterations gives 0.01 seconds.
  loop.time = static_cast<double>(code.time) * iters / 1000000.0;
  model::TextLine().text("time whole loop =").fixed(loop.time, 6).text(" sec\n").write();
  if (loop.time < 0) {
    std::printf("time error\n");
    loop.time = 0.0;
  }
  for (size_t at : corner_at)
    model::TextLine().text("shadow_renew \nzzz ").number(r.peek(at)).ch(' ').number(r.peek(at + 1)).ch(' ')
        .number(r.peek(at + 2)).text(" \n").write();
  // A loop not mapped onto a variable adds no times and no tree node, though the entry lists above
  // have been replaced.
  if (!mapped) return;
  model_par_loop(*mapped, map, loop, nr > 0, nh > 0, na > 0);

  // A copy is needed because CurrInterval is the shared directive interval, which is overwritten
  // for the next code. The copy lives until reset_replay, so the version and the tree can point to
  // it.
  auto w = std::make_unique<Interval>(0);
  w->CopyTimes(*predlib::CurrInterval);
  w->CalcIdleAndImbalance();
  w->Integrate();
  Interval* kept_w = keep_interval(std::move(w));
  V.pred_models.push_back(kept_w);
  V.pred_flags.push_back(line);
  if (V.interval_root) V.interval_root->add_loop(code_loop(code, line), kept_w, kLoopNode, -1.0);
}

// Splits the current path: it goes on to the next code with half its weight, and a new path with
// the other half lands at the jump target. A path of weight 1.0 becomes two of 0.5.
void model_jump(int c) {
  std::printf("goto ");
  if (kJumpTarget < c) {
    std::printf("error: jump back - cannot make prediction - so ignore goto");
    return;
  }
  if (static_cast<int>(paths().size()) >= kMaxPaths) {
    std::printf("error: too many paths - cannot make prediction - so ignore goto");
    return;
  }
  ModelPath& cur = paths()[static_cast<size_t>(current_path())];
  const double w = cur.weight;
  cur.weight = (1.0 - kJumpProbability) * w;
  ModelPath p = new_path(kJumpProbability * w, kJumpTarget);
  // The new path starts with all the times its origin has gathered so far.
  p.max_interval->CopyTimes(*cur.max_interval);
  p.min_interval->CopyTimes(*cur.min_interval);
  p.mean_interval->CopyTimes(*cur.mean_interval);
  // The jump's own times are added here because model_scheme adds them to the current path alone.
  for (Interval* iv : {p.max_interval.get(), p.min_interval.get(), p.mean_interval.get()})
    iv->Combine(*directive_interval(), 1.0, 1.0);
  // This may move the paths in memory, so cur must not be used after it.
  paths().push_back(std::move(p));
}

// Ties the access to the parallel loop modelled last, so it depends on the order of the codes.
// Three values are read for each dimension of the variable.
void model_remote(const BinDir& code) {
  RemoteInfo info;
  info.loop_id = last_par_loop();
  // Reading starts at element 2; element 1 is passed over.
  CodeReader r{code.data, 2};
  info.var = var_at(r.next());
  const int rank = info.var ? info.var->rank : 0;
  info.values.reserve(static_cast<size_t>(std::max(3 * rank, 0)));
  for (int l = 0; l < 3 * rank; ++l) info.values.push_back(r.next());
  model_remote_access(info);
}

// The copies of a called unit's codes repeat the same few codes in turn.
constexpr size_t kCodeTexts = 8;
const std::string kNoLine;

// The description lines of a code: made again only for a code whose data or
// directive text no code lately replayed had.
const std::string& code_text(ReplayPart& part, const BinDir& code, const std::string& line) {
  for (const CodeText& t : part.code_texts)
    if (t.data == code.data && t.line == line) return t.text;
  if (part.code_texts.size() < kCodeTexts) part.code_texts.emplace_back();
  // While the list fills up, next_code_text is the index just appended; once it holds eight, it is
  // the oldest entry. The text returned stays valid only until a later call replaces it or
  // enlarges the list.
  CodeText& t = part.code_texts[part.next_code_text];
  part.next_code_text = (part.next_code_text + 1) % kCodeTexts;
  model::TextLine text;
  text.parts("str dir=", line.c_str(), "\n").text("bin dir=");
  for (int x : code.data) text.number(x).ch(' ');
  text.ch('\n');
  t.data = code.data;
  t.line = line;
  t.text = text.str();
  return t.text;
}

// The overhead times of a loop of the given time: a fresh interval,
// integrated empty, holding the per-iteration overhead times the time. Those
// of the last loop closed serve again where what they were made from is as
// it was: the same time, processors and per-iteration interval, which is
// written only where a grid is set up, before reset_paths drops them. The
// interval they stand for takes its number all the same.
const Interval& loop_overhead(float time) {
  KeptOverhead& o = replay().overhead;
  const Interval& per_iteration = *loop_overhead_interval();
  const int procs = predlib::GetCurrentProcCount();
  // The times are compared bit by bit, so a NaN matches itself while 0.0 and -0.0 count as
  // different.
  if (o.times && o.per_iteration == &per_iteration && std::memcmp(&o.time, &time, sizeof time) == 0 &&
      o.procs == procs && o.grid == predlib::GlobalProcCount) {
    ++predlib::IntervalCounter;
    return *o.times;
  }
  auto m = std::make_unique<Interval>(0);
  m->Integrate();
  m->Combine(per_iteration, 0.0, static_cast<double>(time));
  o.times = std::move(m);
  o.per_iteration = &per_iteration;
  o.time = time;
  o.procs = procs;
  o.grid = predlib::GlobalProcCount;
  return *o.times;
}

}  // namespace

// Keeps the fraction instead of rounding to whole trips: 1 to 10 by 3 gives 10/3, and 10 down to 1
// by -2 gives 5. A zero step counts as 1, an empty range gives 0, and the arithmetic is in double
// so that extreme bounds cannot overflow an int.
double fractional_trip_count(int first, int last, int step) {
  if (step == 0) step = 1;
  // A downward loop counts from its first index down to its last.
  const double n = step > 0 ? (static_cast<double>(last) - first + 1.0) / step
                            : (static_cast<double>(first) - last + 1.0) / -static_cast<double>(step);
  return n > 0 ? n : 0.0;
}

// Leaves a single path of full weight at the first code. The kept overhead goes too, since it is
// recognised by the address of an interval that may be replaced for the next grid.
void reset_paths() {
  replay().overhead = KeptOverhead{};
  paths().clear();
  paths().push_back(new_path(1.0, 0));
  current_path() = 0;
}

// Replaces the version's tree by an empty one. The old tree is destroyed, so pointers to its nodes
// become invalid, while the trees of other versions stay where they are.
Inter& new_interval_root(ParVersion& v) {
  if (v.interval_root)
    trees().erase(std::remove_if(trees().begin(), trees().end(),
                               [&](const std::unique_ptr<Inter>& t) { return t.get() == v.interval_root; }),
                trees().end());
  trees().push_back(std::make_unique<Inter>());
  v.interval_root = trees().back().get();
  return *v.interval_root;
}

// Takes ownership until reset_replay. The address returned stays good as the list grows, because
// the list holds pointers and not the intervals themselves.
Interval* keep_interval(std::unique_ptr<Interval> iv) {
  kept().push_back(std::move(iv));
  return kept().back().get();
}

void reset_replay() {
  // The versions let go of their pointers before the trees and intervals behind them are
  // destroyed.
  for (auto& list : schemes::versions())
    for (ParVersion& v : list) {
      v.interval_root = nullptr;
      v.pred_models.clear();
      v.pred_flags.clear();
    }
  trees().clear();
  kept().clear();
  paths().clear();
  replay().overhead = KeptOverhead{};
  replay().code_texts.clear();
  replay().next_code_text = 0;
  // CurrInterval may point to the directive interval, so it is cleared before that one is freed.
  predlib::CurrInterval = nullptr;
  directive_interval().reset();
  empty_interval().reset();
  loop_overhead_interval().reset();
  reset_call_sequences();
}

// Replays codes first to last of one version, adding to the times the paths already hold. It calls
// itself for the body of a sequential loop, and then returns the position after the closing
// marker; in the other cases it returns 0.
int model_scheme(int scheme, int first, int last) {
  ParVersion& V = schemes::versions()[static_cast<size_t>(model::main_routine())][static_cast<size_t>(scheme)];
  if (!V.interval_root) new_interval_root(V);
  model::TextLine().parts("Model ", first, "..", last, "\n").write();
  if (last == -1) {
    std::printf("Not set end of seq loop\n");
    return 0;
  }
  ReplayPart& part = replay();
  std::vector<ModelPath>& ps = part.paths;
  int& cur = part.current_path;
  // Paths left by an earlier call also start again at first and keep their weights and times.
  for (ModelPath& p : ps) p.position = first;

  for (;;) {
    merge_paths(ps, last);
    // The paths, the path taken and its directive: one line, written
    // before anything else prints.
    model::TextLine out;
    for (const ModelPath& p : ps)
      out.parts("res = ", p.position, " exec[0]=")
          .fixed(p.mean_interval->GetProcTime(0, predlib::Execution_time), 6)
          .text("  cpu_usr[0]=")
          .fixed(p.mean_interval->GetProcTime(0, predlib::CPU_time_usr), 6)
          .ch('\n');
    // The path furthest behind goes next, the earliest in the list on a tie. A path at 2 thus
    // catches up with one waiting at 4, and merge_paths can join them.
    cur = 0;
    if (ps.size() > 1) out.write();
    for (size_t j = 1; j < ps.size(); ++j) {
      model::TextLine().text("j=").number(static_cast<int>(j)).text(" res_line=").number(ps[j].position).ch('\n')
          .write();
      if (ps[j].position < ps[static_cast<size_t>(cur)].position) cur = static_cast<int>(j);
    }
    const int c = ps[static_cast<size_t>(cur)].position;
    // As this is the smallest position, all paths are now past last.
    if (c > last) {
      out.write();
      return 0;
    }
    out.parts("\ncur_res=", cur, "\n");
    // Also ends a loop body that has no closing marker, as the nested call's last may lie far
    // beyond the list.
    if (c < 0 || static_cast<size_t>(c) >= V.v_dir_bin.size()) {
      out.write();
      model::TextLine().text("ERROR in MODEL: No dir ").number(c).ch('\n').write();
      return 0;
    }

    predlib::CurrInterval = part.directive_interval.get();
    // Emptied for each code, so that times of the previous directive are not added twice.
    part.directive_interval->CopyTimes(*part.empty_interval);
    const BinDir& code = V.v_dir_bin[static_cast<size_t>(c)];
    const int k = code.data.empty() ? 0 : code.data[0];
    out.parts("scheme=", scheme, " directive=", k, " i=", c, " \n")
        .text(code_text(part, code, static_cast<size_t>(c) < V.lines.size() ? V.lines[static_cast<size_t>(c)] : kNoLine))
        .write();

    switch (k) {
      case schemes::DIR_DISTRIBUTE: model_distribute(code); break;
      case schemes::DIR_ALIGN: model_align(code); break;
      case schemes::DIR_PARALLEL: model_parallel_loop(V, code); break;
      case schemes::DIR_JUMP: model_jump(c); break;
      case schemes::DIR_REMOTE: model_remote(code); break;
      case schemes::DIR_LOOP_MARKER: {
        CodeReader r{code.data, 1};
        const int line = r.next();
        const int closing = r.next();
        // A closing marker ends the nested call that replays the body. The path stays on the
        // marker, and the caller's step below moves it past.
        if (closing != 0) return c + 1;
        const double iterations = std::max(0, r.next());
        const model::Loop* L = code_loop(code, line);
        // Entered before the body is replayed, so that loops inside it find this node as their
        // parent.
        if (V.interval_root) V.interval_root->add_loop(L, nullptr, kLoopNode, iterations);
        // The body is replayed once whatever the iteration count; the count stays in the tree
        // node, where calc() scales by it.
        model_scheme(scheme, c + 1, c + 100000);
        const Interval& m = loop_overhead(code.time);
        if (V.interval_root) V.interval_root->add_loop(L, &m, kOverheadNode, -1.0);
        predlib::CurrInterval = part.directive_interval.get();
        break;
      }
      case schemes::DIR_KIND_10: std::printf("END"); break;
      default: break;
    }

    std::printf("\n");
    // Looked up only now: a jump may have moved the paths in memory, and a nested replay may have
    // changed cur.
    ModelPath& p = ps[static_cast<size_t>(cur)];
    ++p.position;
    // Codes of a kind above DIR_PARALLEL add nothing to the path's own times here.
    if (k <= schemes::DIR_PARALLEL)
      for (Interval* iv : {p.mean_interval.get(), p.min_interval.get(), p.max_interval.get()})
        iv->Combine(*part.directive_interval, 1.0, 1.0);
  }
}

}  // namespace txm::expert::predict
