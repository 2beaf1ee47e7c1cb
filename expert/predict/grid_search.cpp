/*
 * Works on one parallel version of the main routine at a time. Its directive codes are reduced to
 * two lists indexed by distributed dimension: the largest array extent, which scores grids, and
 * the smallest allowed grid size, which rejects them. The surviving grids are sorted and cut, then
 * each is given a fresh machine, replayed and timed through an interval tree. Both lists, the
 * predictor's current machine and its current interval are globals, so a version must clear the
 * lists before filling them, and a grid must build its machine before the replay. A grid whose
 * prediction stops is dropped and the search goes on.
 */
#include "expert/predict/grid_search.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "expert/globals.h"
#include "expert/predict/call_sequences.h"
#include "expert/predict/inter.h"
#include "expert/predict/predictor_options.h"
#include "expert/predict/proc_set_result.h"
#include "expert/predict/scheme_replay.h"
#include "expert/schemes/par_version.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/run_state.h"
#include "predlib/grid_candidates.h"
#include "predlib/interval.h"
#include "predlib/model_amview.h"
#include "predlib/object_tables.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::expert::predict {

using predlib::Interval;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

// Held as a part of the run state rather than as a file static, so the results belong to the run.
// They pile up over all versions and grids until reset_prediction clears them.
struct PredictionsPart {
  std::vector<ProcSetResult> proc_set_results;
};

}  // namespace

std::vector<ProcSetResult>& proc_set_results() { return model::run_state().part<PredictionsPart>().proc_set_results; }
namespace {

// Per distributed dimension of the version under work, the largest extent
// of the arrays distributed on it.
std::vector<int> max_dim_array;

// Tested in unpredictable, whose printed message spells the number 4 itself, so the two have to
// change together.
constexpr int kMaxVMRank = 4;
constexpr int kChannels = 4;

// A grid before prediction: proc_count is the product of sizes, and a higher score is tried
// earlier.
struct GridCandidate {
  int proc_count = 0;
  std::vector<int> sizes;
  int score = 0;
};

// One predicted grid seen as a member of a class whose grids differ in dimension free_dim alone. A
// grid of rank m is entered m times, once for each choice of free_dim.
struct GridClassEntry {
  int proc_count = 0;
  int free_dim = 0;
  std::vector<int> sizes;
  double time = 0.0;
};
using GridClass = std::vector<GridClassEntry>;

// The best of the version under work.
struct SchemeBest {
  // Meaningful only once interval is set; a null interval means that no grid of the version has
  // been predicted yet.
  double time = 0.0;
  Interval* interval = nullptr;
  std::vector<int> proc_set;
};

// Owns the machine that predlib::RootVM and predlib::currentVM point to, so those two are nulled
// before this is reset or replaced.
std::unique_ptr<predlib::VM> root_vm;
int total_predicted = 0;

// Reads past the end give 0, so a short directive code acts as if padded with zeros and the
// callers need no length checks.
int at(const std::vector<int>& d, size_t i) { return i < d.size() ? d[i] : 0; }

// Entry 1 of a code is the array's index in model::vars(). An index outside the table gives null,
// and callers skip such a code.
model::Var* var_of(const BinDir& code) {
  const int i = at(code.data, 1);
  if (i < 0 || static_cast<size_t>(i) >= model::vars().size()) return nullptr;
  return &model::vars()[static_cast<size_t>(i)];
}

// Turns an array dimension into a distributed-dimension index by counting the 1 flags ahead of it.
// With flags 1, 0, 1 starting at entry 3, the third dimension has count 2 and gets index 1.
int flags_before(const std::vector<int>& d, int first, int count) {
  int k = 0;
  for (int i = 0; i < count; ++i)
    if (at(d, static_cast<size_t>(first + i)) == 1) ++k;
  return k;
}

// Keeps the running maximum or minimum at index k. A k beyond the list appends one value at the
// end and does not pad, so the value lands at k only when k equals the current size.
void merge_entry(std::vector<int>& list, int k, int value, bool larger) {
  if (k < static_cast<int>(list.size()))
    list[static_cast<size_t>(k)] = larger ? std::max(list[static_cast<size_t>(k)], value)
                                          : std::min(list[static_cast<size_t>(k)], value);
  else
    list.push_back(value);
}

// A DISTRIBUTE code holds the kind, the array, the dimension count n and then n flags, 1 for
// distributed. Indexes come out as 0, 1, 2 within a code, so merge_entry extends the list without
// gaps. Two arrays of extents 100 and 60 on index 0 leave 100.
void largest_extents(const ParVersion& V, int s) {
  for (const BinDir& code : V.v_dir_bin) {
    if (at(code.data, 0) != schemes::DIR_DISTRIBUTE) continue;
    const model::Var* v = var_of(code);
    if (!v) continue;
    const int n = at(code.data, 2);
    for (int f = 0; f < n; ++f) {
      if (at(code.data, static_cast<size_t>(3 + f)) != 1) continue;
      merge_entry(max_dim_array, flags_before(code.data, 3, f), var_extent(*v, static_cast<size_t>(f)), true);
    }
  }
  std::printf("Scheme %d\n", s);
  for (size_t k = 0; k < max_dim_array.size(); ++k)
    std::printf("  Max dim Array[%d] = %d\n", static_cast<int>(k), max_dim_array[k]);
}

// The DISTRIBUTE code of the target array of an alignment.
const BinDir* target_code(const ParVersion& V, int target) {
  for (const BinDir& code : V.v_dir_bin)
    if (at(code.data, 0) == schemes::DIR_DISTRIBUTE && at(code.data, 1) == target) return &code;
  return nullptr;
}

// The distributed-dimension index of dimension f of the code's array; -1
// when the dimension is not distributed.
int distributed_index(const ParVersion& V, const BinDir& code, const model::Var& v, int f) {
  // In a DISTRIBUTE code the flags start at entry 3, so dimension f is looked up directly. An
  // ALIGN code has no flags of its own and goes through its target array below.
  const std::vector<int>& d = code.data;
  if (at(d, 0) == schemes::DIR_DISTRIBUTE) {
    if (at(d, static_cast<size_t>(3 + f)) != 1) return -1;
    return flags_before(d, 3, f);
  }
  // An ALIGN code has its target in entry 2, the number of triples G in entry 3 and the triples
  // from entry 4. Array dimensions are numbered from the last one here: for rank 2, f = 0 is
  // looked up as 2.
  const int G = at(d, 3);
  int i = 0;
  while (i < G && at(d, static_cast<size_t>(4 + 3 * i)) != v.rank - f) ++i;
  if (i == G) return -1;
  // The triples run from the target's last dimension to its first, so j is the target dimension
  // counted from 1. With G = 2 and a match at i = 0, j is 2, its flag is entry 4 of the target's
  // code, and the index counts the one flag before it.
  const int j = G - i;
  const BinDir* t = target_code(V, at(d, 2));
  if (!t) {
    std::printf("smth wrong\n");
    return -1;
  }
  if (at(t->data, static_cast<size_t>(j + 2)) != 1) return -1;
  return flags_before(t->data, 3, j - 1);
}

// False when a distributed dimension has no size: no grid can be judged.
bool limits(const ParVersion& V) {
  bool sized = true;
  for (const BinDir& code : V.v_dir_bin) {
    const int kind = at(code.data, 0);
    if (kind != schemes::DIR_DISTRIBUTE && kind != schemes::DIR_ALIGN) continue;
    model::Var* v = var_of(code);
    if (!v) continue;
    // Rebuilt from the bounds, since extents from earlier work may still be there.
    v->extent.clear();
    for (size_t t = 0; t < v->hi.size(); ++t) {
      v->extent.push_back(var_extent(*v, t));
      if (v->extent.back() == -1)
        std::printf("dim=-1, vars[i].hi[t]=%s, vars[i].low[t]=%s\n", v->hi[t] ? v->hi[t]->text.c_str() : "",
                    t < v->low.size() && v->low[t] ? v->low[t]->text.c_str() : "");
    }
    const int n = at(code.data, 2), G = at(code.data, 3);
    for (int f = 0; f < v->rank; ++f) {
      // The two widths of dimension f follow the flags in a DISTRIBUTE code and the triples in an
      // ALIGN code. For a DISTRIBUTE of n = 2, dimension 1 has them in entries 7 and 8.
      const size_t lo = kind == schemes::DIR_DISTRIBUTE ? static_cast<size_t>(3 + n + 2 * f)
                                                        : static_cast<size_t>(4 + 3 * G + 2 * f);
      const int w = std::max(at(code.data, lo), at(code.data, lo + 1));
      const int e = f < static_cast<int>(v->extent.size()) ? v->extent[static_cast<size_t>(f)] : -1;
      std::printf("sz=%d / %d\n", e, w);
      const int k = distributed_index(V, code, *v, f);
      // Tested before the size, so an unknown extent matters only in a distributed dimension.
      if (k < 0) continue;
      if (e == -1) {
        std::printf("ERROR - No size of array %d.%s - possible bad association\n", v->routine, v->name.c_str());
        sized = false;
        continue;
      }
      // A block must be at least as wide as the larger width, which bounds the processors along
      // the dimension. Extent 100 with widths 1 and 2 allows 50; the max with 1 avoids division by
      // zero when there are no widths. The tightest array wins.
      merge_entry(predlib::LimitConfigurationSize, k, e / std::max(w, 1), false);
    }
  }
  for (size_t k = 0; k < predlib::LimitConfigurationSize.size(); ++k)
    std::printf("  LimitConfigurationSize[%d] = %d\n", static_cast<int>(k), predlib::LimitConfigurationSize[k]);
  std::printf("  Start searching optimal configuration of processor set\n");
  return sized;
}

std::vector<GridCandidate> candidates(int& admitted, int& not_bad) {
  // A version with no distributed dimension still gets one-dimensional grids, and GridScore gets
  // an extent for that dimension.
  if (max_dim_array.empty()) max_dim_array.push_back(1);
  std::vector<std::vector<int>> grids;
  predlib::MakeGridCandidates(kClusterProcs, static_cast<int>(max_dim_array.size()), grids);
  std::printf("proc_count=%d num_conf=%d\n", kClusterProcs, static_cast<int>(grids.size()));
  std::vector<GridCandidate> kept;
  admitted = not_bad = 0;
  const std::vector<int>& lim = predlib::LimitConfigurationSize;
  for (const std::vector<int>& g : grids) {
    bool ok = true;
    // A grid is refused if one size exceeds its limit: with limits 50 and 3, the grid 2 x 4 fails
    // on 4 > 3. Dimensions without a limit are not checked.
    for (size_t l = 0; l < g.size() && l < lim.size(); ++l)
      if (g[l] > lim[l]) ok = false;
    if (!ok) continue;
    ++admitted;
    GridCandidate c;
    c.sizes = g;
    c.proc_count = 1;
    for (int x : g) c.proc_count *= x;
    c.score = predlib::GridScore(g, max_dim_array);
    if (c.score > 0) ++not_bad;
    // In mode 3 the score merely orders the grids; in another mode a score of zero or less drops
    // the grid. not_bad is counted either way, for the report.
    if (grid_search_mode == 3 || c.score > 0) kept.push_back(c);
  }
  std::printf("total=%d   %d \n", static_cast<int>(grids.size()), admitted);
  std::printf("max predict %d \n", static_cast<int>(kept.size()));
  return kept;
}

// Of two grids with equal scores the one using fewer processors goes first.
bool better(const GridCandidate& a, const GridCandidate& b) {
  return a.score > b.score || (a.score == b.score && a.proc_count < b.proc_count);
}

void print_candidates(const std::vector<GridCandidate>& list) {
  for (size_t l = 0; l < list.size(); ++l) {
    std::printf("Sort %d ", static_cast<int>(l));
    for (int x : list[l].sizes) std::printf(" %d", x);
    std::printf(" - %d\n", list[l].score);
  }
}

// A selection sort that swaps on a strict improvement, followed by the cut to PROC_SET_LIM. The
// list is printed before and after the cut, so the log shows which grids were given up.
void order_and_cut(std::vector<GridCandidate>& list) {
  for (size_t l = 0; l < list.size(); ++l) {
    size_t e = l;
    for (size_t h = l + 1; h < list.size(); ++h)
      if (better(list[h], list[e])) e = h;
    if (better(list[e], list[l])) std::swap(list[e], list[l]);
  }
  print_candidates(list);
  std::printf("erase by PROC_SET_LIM\n");
  if (list.size() > static_cast<size_t>(PROC_SET_LIM)) list.resize(PROC_SET_LIM);
  print_candidates(list);
}

// A machine's network goes to the predictor as it stands.
static_assert(static_cast<int>(NET_ETHERNET) == predlib::kEthernet && static_cast<int>(NET_MYRINET) == predlib::kMyrinet);

// A fresh machine of the candidate's grid with clocks and intervals.
void build_machine(const GridCandidate& c) {
  // The global pointers are cleared before the old machine is destroyed, so none of them dangles
  // while the new one is built.
  predlib::ResetPredictorTables();
  predlib::CurrInterval = nullptr;
  predlib::RootVM = predlib::currentVM = nullptr;
  root_vm.reset();
  const Machine& m = machines()[static_cast<size_t>(current_machine())];
  PredictorOptions opts(m.comm_type, kChannels, m.TStart, m.TByte, m.proc_num);
  opts.AddTopology(c.sizes);
  MachineParams mp;
  opts.GetMachine(mp);
  root_vm = std::make_unique<predlib::VM>(mp.sizes, mp.net_type, mp.channels, mp.scale, mp.tstart / 1e6,
                                          mp.tbyte / 1e6, 1.0, mp.powers);
  predlib::RootVM = predlib::currentVM = root_vm.get();
  const int P = root_vm->GetProcCount();
  // Set before the intervals are made and filled: the processor count and the clocks must match
  // the new grid, not the previous one.
  predlib::GlobalProcCount = P;
  predlib::ProcClocks.assign(static_cast<size_t>(P), 0.0);
  directive_interval() = std::make_unique<Interval>(0);
  empty_interval() = std::make_unique<Interval>(0);
  loop_overhead_interval() = std::make_unique<Interval>(0);
  predlib::CurrInterval = directive_interval().get();
  loop_overhead_interval()->AddTimeAll(predlib::kTimeUser, 1e-6);
  // The share of the overhead counted as insufficient parallelism is (P - 1) / P: 0 on one
  // processor and 0.75e-6 on four. The cast makes the division a floating-point one; in integers
  // it would give 0.
  loop_overhead_interval()->AddTimeAll(predlib::kTimeInsuffUser, static_cast<double>(P - 1) / P * 1e-6);
  // After the overhead is written: the paths' reset drops the replay's
  // overhead times made from the former one.
  reset_paths();
}

void print_joined(const std::vector<int>& sizes) {
  for (size_t i = 0; i < sizes.size(); ++i) std::printf(i ? "x%d" : "%d", sizes[i]);
}

void predict_candidate(int s, int n_predicted, const GridCandidate& c, SchemeBest& best,
                       std::vector<GridClass>& classes) {
  ParVersion& V = schemes::versions()[static_cast<size_t>(model::main_routine())][static_cast<size_t>(s)];
  predlib::CurrAMID = 0;
  std::printf("iter=%d best: ", n_predicted + 1);
  for (int x : best.proc_set) std::printf("%d ", x);
  if (best.interval)
    std::printf("- %f; ", best.interval->GetExecTime());
  else
    std::printf("- undefined yet; ");
  std::printf("check proc_set(%d): ", c.proc_count);
  for (int x : c.sizes) std::printf("%d ", x);

  build_machine(c);
  // Covers all variables, not just those named by the directive codes as in limits.
  for (model::Var& v : model::vars()) {
    v.extent.resize(static_cast<size_t>(std::max(v.rank, 0)));
    for (size_t d = 0; d < v.extent.size(); ++d) v.extent[d] = var_extent(v, d);
  }
  // Refilled for each grid, so after the search these lists describe the last grid tried, which
  // need not be the fastest.
  V.pred_models.clear();
  V.pred_flags.clear();
  std::printf("Start Model rout %d  sch %d\n", model::main_routine(), s);
  Inter& root = new_interval_root(V);
  // The last index is the code count minus 1; unpredictable has already turned away a version with
  // no codes.
  model_scheme(s, 0, static_cast<int>(V.v_dir_bin.size()) - 1);

  std::printf("Interval_tree\n");
  root.print(0);
  // Scales the times down the tree and sums them up it. It leaves the root with an interval, which
  // is why root.interval() is used below without a null test.
  root.calc(1.0);
  root.print(0);

  // The mean is moved out of path 0 and outlives this grid, as best.interval may point to it. The
  // path gets a new empty interval in its place, so it does not hold null.
  Interval* mean = keep_interval(std::move(paths()[0].mean_interval));
  paths()[0].mean_interval = std::make_unique<Interval>(0);
  predlib::CurrInterval = mean;
  // Idle and imbalance times are worked out before Integrate, the same order the tree nodes use.
  mean->CalcIdleAndImbalance();
  mean->Integrate();
  V.pred_models.push_back(mean);
  V.pred_flags.push_back(-1);

  std::printf("Scheme=%d Proc_num=%d Proc_set=", s, c.proc_count);
  print_joined(c.sizes);
  std::printf("\n");

  ProcSetResult r;
  r.scheme = s;
  r.proc_count = c.proc_count;
  r.proc_set = c.sizes;
  r.seq = static_cast<float>(root.interval()->GetTimeChecked(predlib::Productive_CPU_time));
  r.par = static_cast<float>(root.interval()->GetExecTime());
  r.comm = static_cast<float>(root.interval()->GetTotal(predlib::Communication));
  r.loop = model::routines()[static_cast<size_t>(model::main_routine())].root;
  // Starts from the children, since the root's own totals are already in seq, par and comm.
  for (const auto& child : root.children) collect_interval_times(r.times, *child);
  proc_set_results().push_back(std::move(r));
  predlib::ProcClocks.clear();

  const double t = root.interval()->GetExecTime();
  std::printf("- %f\n", t);

  const int m = static_cast<int>(c.sizes.size());
  // Files the grid in one class per dimension. The grid 2 x 4 joins the class of grids n x 4 with
  // dimension 0 free and the class 2 x n with dimension 1 free. A class is created with its first
  // entry, so front() exists.
  for (int l = 0; l < m; ++l) {
    GridClass* found = nullptr;
    for (GridClass& cl : classes) {
      const GridClassEntry& f = cl.front();
      if (f.free_dim != l || f.sizes.size() != c.sizes.size()) continue;
      bool same = true;
      for (int d = 0; d < m; ++d)
        if (d != l && f.sizes[static_cast<size_t>(d)] != c.sizes[static_cast<size_t>(d)]) same = false;
      if (same) {
        found = &cl;
        break;
      }
    }
    GridClassEntry e{c.proc_count, l, c.sizes, t};
    if (found)
      found->push_back(e);
    else
      classes.push_back({e});
  }

  // The strict comparison leaves a tie with the earlier grid, which is the better-scored one.
  if (!best.interval || t < best.time) {
    best.time = t;
    best.interval = mean;
    best.proc_set = c.sizes;
  } else {
    // Kept: the version's pred_models still name it.
    std::printf("CurrInterval=%d\n", mean->GetID());
  }
  // Nothing reads a finished candidate's loop intervals but for their
  // totals: their records go (the path's mean keeps its own).
  for (Interval* iv : V.pred_models)
    if (iv != mean) iv->ReleaseRecords();
  // Comes last because the result, the class entries and the best time above are read from the
  // tree first.
  root.release_records();
}

// A stop of the predictor drops the candidate grid: the version keeps no
// part of the stopped replay.
bool predict_or_drop(int s, int n_predicted, const GridCandidate& c, SchemeBest& best,
                     std::vector<GridClass>& classes) {
  try {
    predict_candidate(s, n_predicted, c, best, classes);
    return true;
  } catch (const predlib::PredictorError& e) {
    ParVersion& V = schemes::versions()[static_cast<size_t>(model::main_routine())][static_cast<size_t>(s)];
    // The lists may be half filled and the tree half built at the stop, so both are replaced. The
    // best found so far is untouched, as predict_candidate updates it after the timing is done.
    // Other exception types pass through.
    V.pred_models.clear();
    V.pred_flags.clear();
    new_interval_root(V);
    predlib::ProcClocks.clear();
    predlib::CurrInterval = directive_interval().get();
    std::printf("\nScheme=%d Proc_set=", s);
    print_joined(c.sizes);
    std::printf(": the prediction stopped (%s) - this grid is dropped\n", e.what());
    return false;
  }
}

void report(int s, std::vector<GridClass>& classes, const SchemeBest& best, int predicted, int admitted,
            int not_bad) {
  std::printf("Searched Classification\n");
  for (size_t ci = 0; ci < classes.size(); ++ci) {
    GridClass& cl = classes[ci];
    const size_t fd = static_cast<size_t>(cl.empty() ? 0 : cl.front().free_dim);
    // Orders the class by its free dimension, so the printed lines show how time changes as that
    // one size grows.
    for (size_t h = 0; h < cl.size(); ++h)
      for (size_t m = h + 1; m < cl.size(); ++m)
        if (cl[m].sizes[fd] < cl[h].sizes[fd]) std::swap(cl[m], cl[h]);
    size_t smallest = 0;
    for (size_t h = 1; h < cl.size(); ++h)
      if (cl[h].time < cl[smallest].time) smallest = h;
    for (size_t h = 0; h < cl.size(); ++h) {
      std::printf("Class %d [%d] - ", static_cast<int>(ci), static_cast<int>(h));
      for (int x : cl[h].sizes) std::printf("%d ", x);
      std::printf("(%d) - %f sec", cl[h].proc_count, cl[h].time);
      // The star marks the fastest grid of the class. The plus marks others within 0.25% of the
      // version's best: against 2.0 sec, times below about 2.005. The small addend prevents
      // division by zero.
      if (h == smallest)
        std::printf(" *");
      else if (best.interval && cl[h].time / (best.interval->GetExecTime() + 1e-7) < 1.0025)
        std::printf(" +");
      std::printf("\n");
    }
    if (!cl.empty()) std::printf("\n");
  }
  std::printf("\n\n\nScheme=%d\n", s);
  std::printf("Best set of processors (for cluster with %d processors) = ", kClusterProcs);
  for (int x : best.proc_set) std::printf("%d ", x);
  std::printf("\n");
  if (best.interval)
    std::printf("time=%f sec\n", best.time);
  else
    std::printf("time=-- sec\n");
  std::printf("Checked variants : %d of %d (not-bad %d)  total %d\n", predicted, admitted, not_bad, total_predicted);
  std::printf("\n\n");
}

// Whether the model cannot take the version; prints why.
bool unpredictable(const ParVersion& V) {
  if (V.v_dir_bin.empty()) {
    std::printf("Not set end of seq loop\n");
    return true;
  }
  if (max_dim_array.size() > static_cast<size_t>(kMaxVMRank)) {
    std::printf("VM rank more then 4 (rank = %d)\n", static_cast<int>(max_dim_array.size()));
    return true;
  }
  return false;
}

void search_scheme(int s) {
  ParVersion& V = schemes::versions()[static_cast<size_t>(model::main_routine())][static_cast<size_t>(s)];
  // Both lists are merged into, never overwritten, so values left from the previous version would
  // distort its maxima and minima.
  max_dim_array.clear();
  predlib::LimitConfigurationSize.clear();
  largest_extents(V, s);
  const bool sized = limits(V);
  int admitted = 0, not_bad = 0;
  // Runs even when a size is unknown, so that the report can still give the counts; prediction
  // itself is skipped then.
  std::vector<GridCandidate> list = candidates(admitted, not_bad);
  order_and_cut(list);

  SchemeBest best;
  std::vector<GridClass> classes;
  int predicted = 0;
  // A version the model cannot take keeps no prediction; the others go on.
  if (sized && !unpredictable(V))
    for (const GridCandidate& c : list) {
      // A dropped grid does not advance the count, so the next grid prints the same iteration
      // number.
      if (!predict_or_drop(s, predicted, c, best, classes)) continue;
      ++predicted;
      ++total_predicted;
    }
  report(s, classes, best, predicted, admitted, not_bad);

  std::printf("best_par_id=%d  best_par_time=%f\n", best_par_id(), best_par_time());
  // An id of -1 means no version has won yet. On equal times the earlier version stays the winner.
  if (best.interval && (best_par_id() == -1 || best_par_time() > best.time)) {
    best_par_id() = s;
    best_par_time() = best.time;
    best_proc_set() = best.proc_set;
  }
  std::printf("best_par_id=%d  best_par_time=%f\n", best_par_id(), best_par_time());
}

}  // namespace

void search_best_proc_sets() {
  // A negative main routine turns into a huge size_t and is refused by the same comparison as one
  // past the end.
  if (machines().empty() || current_machine() < 0 ||
      static_cast<size_t>(model::main_routine()) >= schemes::versions().size())
    return;
  const int n = static_cast<int>(schemes::versions()[static_cast<size_t>(model::main_routine())].size());
  std::printf("SJ total %d \n", n);
  for (int s = 0; s < n; ++s) search_scheme(s);
}

void reset_prediction() {
  // The replay's state goes first, then the pointers to the machine, then the machine they pointed
  // to.
  reset_replay();
  predlib::ResetPredictorTables();
  predlib::RootVM = predlib::currentVM = nullptr;
  root_vm.reset();
  predlib::ProcClocks.clear();
  predlib::LimitConfigurationSize.clear();
  predlib::IntervalCounter = 0;  // the intervals are numbered per run
  max_dim_array.clear();
  proc_set_results().clear();
  total_predicted = 0;
}

}  // namespace txm::expert::predict
