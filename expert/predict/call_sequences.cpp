/*
 * Turns replayed directives into series of runtime calls and hands each call, with filled
 * parameters and a time, to its model handler through one dispatcher. Arrays come first: one is
 * created with a view of its own or aligned with an array that exists, and a parallel loop then
 * refers to them by numbers rebuilt from a base and the variable's position. Reductions, shadows
 * and ACROSS of a loop are read from entry lists that must be filled before it is built. Lists and
 * counters live in the run state and are reset by a separate call.
 */
#include "expert/predict/call_sequences.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "model/expressions.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/run_state.h"
#include "model/text_line.h"
#include "predlib/call_params.h"
#include "predlib/model_darray.h"
#include "predlib/rts_call.h"

namespace txm::expert::predict {

using namespace predlib;

namespace {

// The loop builder reads these lists without emptying them, so entries of one loop would be issued
// again for the next unless they are cleared in between.
struct EntriesPart {
  std::vector<RedEntry> red;
  std::vector<ShadowEntry> shadow;
  std::vector<AcrossEntry> across;
};

EntriesPart& entries() { return model::run_state().part<EntriesPart>(); }

}  // namespace

std::vector<RedEntry>& red_entries() { return entries().red; }
std::vector<ShadowEntry>& shadow_entries() { return entries().shadow; }
std::vector<AcrossEntry>& across_entries() { return entries().across; }

namespace {

// The builders' state, in the run state: ccc, current_amview_id and
// proc_system_id last the run; rts_object_counter numbers the objects the
// calls create and restarts with every model_create_arrays.
struct BuildersPart {
  int rts_object_counter = 0;
  int current_amview_id = 0;
  int proc_system_id = 0;
  int last_par_loop_id = 0;
  int ccc = 0;
};

BuildersPart& builders() { return model::run_state().part<BuildersPart>(); }
int& rts_object_counter() { return builders().rts_object_counter; }
int& current_amview_id() { return builders().current_amview_id; }
int& proc_system_id() { return builders().proc_system_id; }
int& last_par_loop_id() { return builders().last_par_loop_id; }
int& ccc() { return builders().ccc; }

// An object's number is its base plus a slot or a counter. Slot 3 gives array 0x100003, header
// 0x200003 and view 0xA00003. Slots must stay below 0x100000, or array numbers run into the header
// range.
constexpr int kViewBase = 0xA00000;
constexpr int kArrayBase = 0x100000;
constexpr int kHeaderBase = 0x200000;
constexpr int kRedGroupBase = 0xED0000;
constexpr int kRedVarBase = 0xE10000;
constexpr int kLoopBase = 0xC00000;
constexpr int kShadowBase = 0xB00000;
// In seconds, like the loop times it is subtracted from.
constexpr double kCallTime = 1e-6;

// Fill, share the times, hand to the handler of the code, destroy.
template <class T>
void issue(int code, T params, double time = kCallTime, double time2 = kCallTime) {
  RtsCall call;
  call.code = code;
  // The parameters are moved into the call, so a caller that prints a list afterwards has to copy
  // it first.
  call.params = std::make_unique<T>(std::move(params));
  call.time = time;
  call.time2 = time2;
  // Comes after both times are set, because it shares them out.
  call.set_proc_shares();
  // Nothing checks that the parameter type fits the code; each caller must pair them correctly. A
  // new code with a handler of its own needs a case here, or it ends in the default call.
  switch (code) {
    case 9: call.CreateArray(); break;
    case 11: call.CreateAMView(); break;
    case 12: call.AlignArray(); break;
    case 27: call.DistributeAMView(); break;
    case 49: call.CreateRedGroup(); break;
    case 28: call.CreateRedVar(); break;
    case 5: call.InsertRedVar(); break;
    case 51: call.StartReduction(); break;
    case 52: call.WaitReduction(); break;
    case 32: call.CreateParLoop(); break;
    case 33: call.MapParLoop(); break;
    case 55: call.ExecParLoop(); break;
    case 34: call.EndParLoop(); break;
    case 60: call.CreateShadowGroup(); break;
    case 61: call.InsertShadow(); break;
    case 62: call.InsertShadowNoCorner(); break;
    case 65: call.StartShadow(); break;
    case 66: call.WaitShadow(); break;
    case 70: call.ShadowInLoop(); break;
    default: call.ModelDefaultCall(); break;
  }
}

IdParams id_params(int id) {
  IdParams p;
  p.ID = id;
  return p;
}

void print_list(const char* head, const std::vector<int>& list) {
  model::TextLine().text(head).write();
  for (int x : list) model::TextLine().ch(' ').number(x).write();
  std::printf("\n");
}

// Lists of the calls run from the last dimension to the first.
std::vector<int> last_first(const std::vector<int>& dims, size_t rank) {
  // Rank 3 with dims {4, 5} gives {0, 5, 4}: a missing dimension becomes 0 at its reversed place,
  // and surplus ones are dropped.
  std::vector<int> out(rank, 0);
  for (size_t s = 0; s < rank && s < dims.size(); ++s) out[rank - 1 - s] = dims[s];
  return out;
}

// The replay's number of an array it creates: its own place, so arrays that
// share storage (one association group) are distinct objects.
int own_slot(const model::Var& v) {
  const int p = model::var_index(&v);
  // A variable that is not in the model's list has no position, so its group number serves
  // instead.
  return p >= 0 ? p : v.assoc_group;
}

// The array object a code names: its own when the version created it, else
// the created array of its storage (an actual argument for a formal one).
int array_slot(const model::Var& v) {
  const int own = own_slot(v);
  if (FindArray(kArrayBase + own)) return own;
  // If several arrays of the group have been created, the first in the variable list is taken.
  for (size_t i = 0; i < model::vars().size(); ++i)
    if (model::vars()[i].assoc_group == v.assoc_group && FindArray(kArrayBase + static_cast<int>(i)))
      return static_cast<int>(i);
  return own;
}

void refresh_extents(model::Var& v) {
  // A negative rank counts as 0 and leaves the extents empty.
  v.extent.resize(static_cast<size_t>(std::max(v.rank, 0)));
  for (size_t d = 0; d < v.extent.size(); ++d) v.extent[d] = var_extent(v, d);
}

}  // namespace

// Stays 0 until a loop has been built, a value no loop can have because loop numbers start at
// their base.
int last_par_loop() { return last_par_loop_id(); }

// Covers only the state kept here; arrays that were already created are not removed.
void reset_call_sequences() {
  rts_object_counter() = 0;
  current_amview_id() = 0;
  proc_system_id() = 0;
  last_par_loop_id() = 0;
  ccc() = 0;
  red_entries().clear();
  shadow_entries().clear();
  across_entries().clear();
}

int var_extent(const model::Var& v, size_t d) {
  // A dimension without both bounds has an unknown extent, reported as -1.
  if (d >= v.hi.size() || d >= v.low.size() || !v.hi[d] || !v.low[d]) return -1;
  const float hi = model::calc_expr(v.hi[d]);
  const float lo = model::calc_expr(v.low[d]);
  // The flags are read after the evaluation, since only they tell a real value from one that could
  // not be worked out.
  if (!v.hi[d]->calculated || !v.low[d]->calculated) return -1;
  // Both bounds are inclusive: 0 to 9 gives 10. Float holds whole numbers exactly only up to
  // 16777216.
  return static_cast<int>(hi - lo + 1.0f);
}

// The order is fixed by what each call refers to: the view, its distribution, the array, then the
// alignment of the array with the view. Extents are evaluated afresh here and stored in the
// variable.
int model_create_arrays(model::Var& v, const DistrInfo& d) {
  const size_t r = static_cast<size_t>(std::max(v.rank, 0));
  const int g = own_slot(v);
  // The view and the array each take one number, so the counter leaves at 2 and a plain loop built
  // next becomes 0xC00002.
  rts_object_counter() = 0;

  CreateAMViewParams view;
  view.AMViewID = kViewBase + g;
  // Still the view of the array created before, or 0 for the first; the new view becomes current
  // only after its own call.
  view.AMID = current_amview_id();
  refresh_extents(v);
  view.SizeArray = last_first(v.extent, r);
  const std::vector<int> sizes = view.SizeArray;
  issue(11, std::move(view));
  ++rts_object_counter();
  current_amview_id() = kViewBase + g;
  print_list("crtamv SizeArray=", sizes);

  DistributeAMViewParams distr;
  distr.AMViewID = current_amview_id();
  distr.PSID = proc_system_id();
  // Only BLOCK dimensions are listed, numbered from 1 in reversed order. Three dimensions with
  // flags {1, 0, 1} give axes {3, 1}.
  for (int p = 0; p < d.n && p < static_cast<int>(d.flags.size()); ++p)
    if (d.flags[static_cast<size_t>(p)] == 1) {
      distr.AxisArray.push_back(d.n - p);
      distr.DistrParamArray.push_back(0);
    }
  const std::vector<int> axes = distr.AxisArray;
  issue(27, std::move(distr));
  print_list("distr AxisArray=", axes);

  CreateArrayParams arr;
  arr.ArrayPtr = kArrayBase + g;
  arr.ArrayHeader = kHeaderBase + g;
  arr.ElementSize = v.elem_size;
  arr.SizeArray = sizes;
  arr.LowShdWidthArray = last_first(d.low, r);
  arr.HiShdWidthArray = last_first(d.high, r);
  const CreateArrayParams shown = arr;
  issue(9, std::move(arr));
  ++rts_object_counter();
  model::TextLine().text("d crtda ").text(v.name).text("  addr=").number(shown.ArrayPtr).ch('\n').write();
  print_list("d crtda SizeArray=", shown.SizeArray);
  print_list("d crtda LowShdWidthArray=", shown.LowShdWidthArray);
  print_list("d crtda HiShdWidthArray=", shown.HiShdWidthArray);

  AlignArrayParams align;
  align.ArrayPtr = kArrayBase + g;
  align.ArrayHeader = kHeaderBase + g;
  // The target is a view here, so both fields carry its number and the kind is 1; an array as
  // target has kind 2.
  align.TargetArrayPtr = align.TargetAMViewID = current_amview_id();
  align.TargetKind = 1;
  // One to one: each array axis lies on the view axis of the same number, with coefficient 1 and
  // no offset.
  for (size_t i = 0; i < r; ++i) {
    align.AxisArray.push_back(static_cast<int>(i) + 1);
    align.CoeffArray.push_back(1);
    align.ConstArray.push_back(0);
  }
  const std::vector<int> align_axes = align.AxisArray;
  issue(12, std::move(align));
  print_list("d align AxisArray=", align_axes);
  return 0;
}

// Creates the array without a view of its own and places it on an array that must already exist.
// The extents are used as they stand in the variable, so they have to be filled beforehand.
int model_align_arrays(model::Var& v, const model::Var& t, const AlignInfo& a, const ShadowInfo& s) {
  const size_t r = static_cast<size_t>(std::max(v.rank, 0));
  ++ccc();
  model::TextLine().text("ccc=").number(ccc()).ch('\n').write();
  model::TextLine().text("v1->rank=").number(v.rank).text("   s->rank=").number(s.rank).ch('\n').write();
  std::printf("Sh_low ");
  for (int w : s.low) model::TextLine().number(w).ch(' ').write();
  std::printf("\nSh_high ");
  for (int w : s.high) model::TextLine().number(w).ch(' ').write();
  std::printf("\n");

  // The new array takes its own number, while the target may be a formal argument that stands for
  // another created array. Looking the target up before the create call keeps a new array of the
  // same group from being found as its own target.
  const int g = own_slot(v), tg = array_slot(t);
  CreateArrayParams arr;
  arr.ArrayPtr = kArrayBase + g;
  arr.ArrayHeader = kHeaderBase + g;
  arr.ElementSize = v.elem_size;
  arr.SizeArray = last_first(v.extent, r);
  arr.LowShdWidthArray = last_first(s.low, r);
  arr.HiShdWidthArray = last_first(s.high, r);
  const CreateArrayParams shown = arr;
  issue(9, std::move(arr));
  ++rts_object_counter();
  print_list("a crtda SizeArray=", shown.SizeArray);
  print_list("a crtda LowShdWidthArray=", shown.LowShdWidthArray);
  print_list("a crtda HiShdWidthArray=", shown.HiShdWidthArray);

  AlignArrayParams align;
  align.ArrayPtr = kArrayBase + g;
  align.ArrayHeader = kHeaderBase + g;
  align.TargetArrayPtr = kArrayBase + tg;
  align.TargetAMViewID = kHeaderBase + tg;
  align.TargetKind = 2;
  // The triples keep their given order; only the size and width lists are reversed. The shorter of
  // the rank and the list ends the loop.
  for (int k = 0; k < a.rank && k < static_cast<int>(a.dims.size()); ++k) {
    const AlignTriple& e = a.dims[static_cast<size_t>(k)];
    align.AxisArray.push_back(e.axis);
    align.CoeffArray.push_back(e.coeff);
    align.ConstArray.push_back(e.cons);
    model::TextLine().number(e.axis).ch(' ').number(e.coeff).ch(' ').number(e.cons).text(" \n").write();
  }
  const std::vector<int> axes = align.AxisArray;
  issue(12, std::move(align));
  print_list("a align AxisArray=", axes);
  return 0;
}

namespace {

InsertShadowParams insert_params(int group, const model::Var& v) {
  InsertShadowParams p;
  p.ShadowGroupID = group;
  // The entry may name a formal argument, so the number must come from the array actually created
  // for that storage.
  const int g = array_slot(v);
  p.ArrayPtr = kArrayBase + g;
  p.ArrayHeader = kHeaderBase + g;
  return p;
}

std::vector<int> first_rank(const std::vector<int>& w, size_t rank, int fill) {
  // Shadow and ACROSS widths are already held last dimension first, so they are copied without
  // reversing: {1, 2} at rank 3 with fill 0 gives {1, 2, 0}.
  std::vector<int> out(rank, fill);
  for (size_t i = 0; i < rank && i < w.size(); ++i) out[i] = w[i];
  return out;
}

// Every array has to be in the group before the exchange starts, and the wait follows at once, so
// the exchange is complete before the loop is mapped.
void model_shadows(int group) {
  CreateShadowGroupParams g;
  g.ShadowGroupID = group;
  issue(60, g);
  for (const ShadowEntry& e : shadow_entries()) {
    if (!e.var) continue;
    const size_t rank = static_cast<size_t>(std::max(e.var->rank, 0));
    InsertShadowParams p = insert_params(group, *e.var);
    // Without given widths each dimension gets -1, which stays distinct from the 0 that fills a
    // dimension missing from a given list.
    p.LowShdWidthArray = e.widths_given ? first_rank(e.low, rank, 0) : std::vector<int>(rank, -1);
    p.HiShdWidthArray = e.widths_given ? first_rank(e.high, rank, 0) : std::vector<int>(rank, -1);
    const int ptr = p.ArrayPtr;
    issue(61, std::move(p));
    model::TextLine().text("ins_sh  ").text(e.var->name).text("  ArrayPtr=").number(ptr).ch('\n').write();
  }
  issue(65, id_params(group));
  issue(66, id_params(group));
}

// One ACROSS group: the low widths (code 3) or the high widths (code 5).
void model_across_group(int group, bool low) {
  CreateShadowGroupParams g;
  g.ShadowGroupID = group;
  issue(60, g);
  for (const AcrossEntry& e : across_entries()) {
    if (!e.var) continue;
    const size_t rank = static_cast<size_t>(std::max(e.var->rank, 0));
    InsertShadowParams p = insert_params(group, *e.var);
    p.DimFlag = 1;
    // Only one side is filled and the other is zero. For rank 2 and low widths {1, 0}, the low
    // group gets {1, 0} below, {0, 0} above and dimension codes {3, 3}. The group is not started
    // here; the loop builder passes it on.
    p.LowShdWidthArray = low ? first_rank(e.low, rank, 0) : std::vector<int>(rank, 0);
    p.HiShdWidthArray = low ? std::vector<int>(rank, 0) : first_rank(e.high, rank, 0);
    p.DimList.assign(rank, low ? 3 : 5);
    issue(62, std::move(p));
  }
}

}  // namespace

// Each optional part takes numbers from the shared counter in a fixed order. Starting at 2 with
// all of them, the reduction group is 0xED0002, the loop 0xC00003, the shadow group 0xB00004 and
// the ACROSS groups 0xB00005 and 0xB00006.
int model_par_loop(const model::Var& m, const MapInfo& map, const LoopInfo& loop, bool reductions, bool shadows,
                   bool across) {
  int red_number = 0;
  if (reductions) {
    red_number = rts_object_counter();
    issue(49, id_params(kRedGroupBase + red_number));
    ++rts_object_counter();
    for (const RedEntry& e : red_entries()) {
      CreateRedVarParams p;
      p.RedVarID = kRedVarBase + red_number;
      p.LocSize = e.values[0];
      p.RedCount = e.values[1];
      p.RedType = e.values[2];
      issue(28, p);
    }
  }

  // Kept in a variable because the counter moves on before the later calls name this loop again.
  const int loop_id = kLoopBase + rts_object_counter();
  CreateParLoopParams create;
  create.ID = loop_id;
  create.Rank = loop.L;
  issue(32, create);
  ++rts_object_counter();

  if (shadows) {
    const int group = kShadowBase + rts_object_counter();
    ++rts_object_counter();
    model_shadows(group);
  }

  int across_low = 0, across_high = 0;
  if (across) {
    across_low = kShadowBase + rts_object_counter();
    ++rts_object_counter();
    model_across_group(across_low, true);
    across_high = kShadowBase + rts_object_counter();
    ++rts_object_counter();
    model_across_group(across_high, false);
  }

  MapParLoopParams mp;
  mp.ID = loop_id;
  // The mapping may be given on a formal argument, so the created array behind it is looked up.
  const int mg = array_slot(m);
  mp.ArrayPtr = kArrayBase + mg;
  mp.TargetAMViewID = kHeaderBase + mg;
  mp.TargetKind = 2;
  for (int i = 0; i < map.R && i < static_cast<int>(map.dims.size()); ++i) {
    const AlignTriple& e = map.dims[static_cast<size_t>(i)];
    mp.AxisArray.push_back(e.axis);
    mp.CoeffArray.push_back(e.coeff);
    mp.ConstArray.push_back(e.cons);
  }
  for (int i = 0; i < loop.L && i < static_cast<int>(loop.dims.size()); ++i) {
    const LoopRangeInfo& e = loop.dims[static_cast<size_t>(i)];
    mp.InitIndexArray.push_back(e.first);
    mp.LastIndexArray.push_back(e.last);
    mp.StepArray.push_back(e.step);
  }
  const std::vector<int> axes = mp.AxisArray;
  issue(33, std::move(mp));
  print_list("mappl AxisArray=", axes);

  if (reductions) {
    InsertRedVarParams p;
    p.RedGroupID = kRedGroupBase + red_number;
    p.RedVarID = kRedVarBase + red_number;
    issue(5, p);
  }
  // Both groups are filled by now, and they must be tied to the loop before it executes.
  if (across) {
    ShadowInLoopParams p;
    p.AcrossGroupID = across_low;
    p.RenewGroupID = across_high;
    p.Unused4 = 9;
    issue(70, p);
  }

  // Execution is modelled as two calls: the first costs just a call, the second carries the rest.
  // A loop of 0.5 seconds gives 0.000001 and 0.499999, so the sum stays the loop's time.
  ExecParLoopParams first;
  first.ID = loop_id;
  first.FirstPart = 1;
  issue(55, std::move(first));
  ExecParLoopParams second;
  second.ID = loop_id;
  second.FirstPart = 0;
  // The loop's own time less the first call's; never below nothing.
  issue(55, std::move(second), std::max(0.0, loop.time - kCallTime), kCallTime);
  issue(34, id_params(loop_id));

  // The reduction can start only once the loop has ended, when the partial results are complete.
  if (reductions) {
    issue(51, id_params(kRedGroupBase + red_number));
    issue(52, id_params(kRedGroupBase + red_number));
  }
  last_par_loop_id() = loop_id;
  return 0;
}

int model_remote_access(const RemoteInfo&) { return 0; }

}  // namespace txm::expert::predict
