#include "expert/predict/inter.h"

#include <cstdio>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "expert/predict/nodes_by_loop.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/text_line.h"
#include "model/units.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::expert::predict {

using predlib::Interval;

namespace {

// Bumped by every change of any tree: an index made before a change it did
// not make is made again.
std::uint64_t tree_changes = 0;

std::unique_ptr<Interval> integrated_copy(const Interval* former, const Interval& add, double a) {
  auto r = std::make_unique<Interval>(0);
  if (former) r->CopyTimes(*former);
  r->Combine(add, 1.0, a);
  r->CalcIdleAndImbalance();
  r->Integrate();
  return r;
}

// Whether the current grid is the whole machine in its own order. Then a
// combination rewrites every processor's record of an interval and the
// idle-time pass every processor's idle and imbalance times, so folding an
// add into a record in place leaves what a fresh copy of it would hold:
// the copy's 0 * 0 + 1 * x is x for every x but -0, and no sum of records
// that start at +0 is -0.
bool whole_grid() {
  const predlib::VM* vm = predlib::currentVM;
  if (!vm || vm->GetProcCount() != predlib::GlobalProcCount) return false;
  for (int i = 0; i < vm->GetProcCount(); ++i)
    if (vm->GetProcNumber(i) != i) return false;
  return true;
}

// Whether Integrate of an interval made fresh with these records passes its
// check of the productive times (sums in the same order).
bool integrates(const Interval& iv, int procs) {
  double usr = 0.0, insuff_usr = 0.0, sys = 0.0, insuff_sys = 0.0;
  for (int p = 0; p < procs; ++p) {
    usr += iv.GetProcTime(p, predlib::CPU_time_usr);
    insuff_usr += iv.GetProcTime(p, predlib::Insuff_parallelism_usr);
    sys += iv.GetProcTime(p, predlib::CPU_time_sys);
    insuff_sys += iv.GetProcTime(p, predlib::Insuff_parallelism_sys);
  }
  return !(usr - insuff_usr < 0) && !(sys - insuff_sys < 0);
}

// Puts the processor count back on leaving.
struct GridCountKept {
  int kept = predlib::GlobalProcCount;
  ~GridCountKept() { predlib::GlobalProcCount = kept; }
};

}  // namespace

Interval* Inter::interval() const {
  settle();
  return interval_.get();
}

// A copy made and integrated per add would cost a whole interval each: the
// copies of a called unit's loop add to one node once per call path. The
// adds after the first fold into pending_ instead, which is made and left
// unintegrated as the copy of the first of them; its integration waits for
// a reader, or comes at once where the copy's would stop the predictor. Each
// folded add takes the interval number its copy would have taken.
void Inter::add_times(const Interval& iv) {
  if (!interval_ && !pending_) {
    interval_ = integrated_copy(nullptr, iv, 1.0);
    return;
  }
  if (!whole_grid() || (pending_ && pending_grid_ != predlib::GlobalProcCount)) {
    settle();
    interval_ = integrated_copy(interval_.get(), iv, 1.0);
    return;
  }
  if (!pending_) {
    pending_ = std::make_unique<Interval>(0);
    pending_->CopyTimes(*interval_);
    pending_grid_ = predlib::GlobalProcCount;
  } else {
    ++predlib::IntervalCounter;
  }
  pending_->Combine(iv, 1.0, 1.0);
  pending_->CalcIdleAndImbalance();
  if (!integrates(*pending_, pending_grid_)) settle();
}

// Integrates the pending copy, on the processor count it was made for.
void Inter::settle() const {
  if (!pending_) return;
  GridCountKept kept;
  predlib::GlobalProcCount = pending_grid_;
  pending_->Integrate();
  interval_ = std::move(pending_);
}

struct InterIndex {
  struct Place {
    const Inter* parent;
    size_t pos;
  };
  struct ChildKey {
    const Inter* parent;
    int id;
    int type;
    bool operator==(const ChildKey& o) const { return parent == o.parent && id == o.id && type == o.type; }
  };
  struct ChildKeyHash {
    size_t operator()(const ChildKey& k) const {
      return std::hash<const void*>()(k.parent) ^ (std::hash<long long>()((static_cast<long long>(k.id) << 8) ^ k.type) * 31);
    }
  };

  std::uint64_t synced = 0;
  const Inter* root = nullptr;  // the node it was made for
  std::unordered_map<const Inter*, Place> place;
  // The nodes standing for a loop, each once.
  NodesByLoop standing;
  // The first child of a node with a loop id and type.
  std::unordered_map<ChildKey, Inter*, ChildKeyHash> first_child;

  void enter(const Inter* parent, size_t pos, Inter* n) {
    place[n] = {parent, pos};
    first_child.emplace(ChildKey{parent, n->loop_id, n->type}, n);
    for (const model::Loop* l : n->loops) join(l, n);
  }
  void enter_subtree(const Inter& n) {
    for (size_t i = 0; i < n.children.size(); ++i) {
      enter(&n, i, n.children[i].get());
      enter_subtree(*n.children[i]);
    }
  }
  // False when n stands for l already.
  bool join(const model::Loop* l, Inter* n) { return standing.join(l, n); }
  // Child positions from the indexed tree's root down to n.
  std::vector<size_t> path(const Inter* n) const {
    std::vector<size_t> p;
    for (auto it = place.find(n); it != place.end(); it = place.find(it->second.parent)) p.push_back(it->second.pos);
    std::reverse(p.begin(), p.end());
    return p;
  }
  // The first node, depth first, standing for the loop: a node before its
  // subtree, an earlier child before a later one.
  Inter* first(const model::Loop* l) const {
    const NodesByLoop::Nodes* at = standing.find(l);
    if (!at || at->size() == 0) return nullptr;
    Inter* best = standing.node(*at, 0);
    if (at->size() == 1) return best;
    std::vector<size_t> best_path = path(best);
    for (size_t k = 1; k < at->size(); ++k) {
      std::vector<size_t> p = path(standing.node(*at, k));
      if (p < best_path) {
        best = standing.node(*at, k);
        best_path = std::move(p);
      }
    }
    return best;
  }
};

namespace {

InterIndex& index_of(Inter& root) {
  if (!root.index || root.index->synced != tree_changes || root.index->root != &root) {
    root.index = std::make_shared<InterIndex>();
    root.index->root = &root;
    root.index->enter_subtree(root);
    root.index->synced = tree_changes;
  }
  return *root.index;
}

// Adds the loop's times as a child of n: to n's first child of the loop's
// id and type, else to a new last child.
void add_below(InterIndex& x, Inter& n, const model::Loop* L, const Interval* iv, int node_type, double node_times) {
  model::TextLine().parts("Inter::add ", L->line, " ", L->id, " type=", node_type, "\n").write();
  auto found = x.first_child.find(InterIndex::ChildKey{&n, L->id, node_type});
  if (found != x.first_child.end()) {
    Inter* c = found->second;
    if (x.join(L, c)) c->loops.push_back(L);
    if (iv) c->add_times(*iv);
  } else {
    auto c = std::make_unique<Inter>();
    c->line = L->line;
    c->loop_id = L->id;
    c->loops.push_back(L);
    c->type = node_type;
    c->times = node_times;
    if (iv) c->add_times(*iv);
    n.children.push_back(std::move(c));
    x.enter(&n, n.children.size() - 1, n.children.back().get());
  }
  x.synced = ++tree_changes;
}

}  // namespace

void Inter::add_loop(const model::Loop* L, const Interval* iv, int node_type, double node_times) {
  if (!L) return;
  InterIndex& x = index_of(*this);
  const model::Loop* P = L->parent;
  if (P && !P->parent && node_type == kLoopNode) {
    add_below(x, *this, L, iv, node_type, node_times);
    return;
  }
  if (P) {
    const model::Loop* wanted = node_type == kLoopNode ? P : L;
    if (Inter* n = x.first(wanted)) {
      add_below(x, *n, L, iv, node_type, node_times);
      return;
    }
  }
  // The node the loop belongs under is missing: the nearest enclosing loop
  // that has a node takes it, else this node, so its time is never lost.
  for (const model::Loop* q = node_type == kLoopNode && P ? P->parent : P; q && q->parent; q = q->parent)
    if (Inter* n = x.first(q)) {
      add_below(x, *n, L, iv, node_type, node_times);
      return;
    }
  add_below(x, *this, L, iv, node_type, node_times);
}

void Inter::calc(double a) {
  ++tree_changes;
  model::TextLine().text("Calc loop ").number(line).ch('\n').write();
  for (auto& c : children) {
    double b = a;
    if (times != -1.0) {
      model::TextLine().text("  call calc for loop ").number(line).text(" child=").number(c->line).ch('\n').write();
      b = a * times;
    }
    c->calc(b);
  }
  if (Interval* own = interval()) {
    auto r = std::make_unique<Interval>(0);
    r->Combine(*own, 0.0, a);
    interval_ = std::move(r);
    interval_->CalcIdleAndImbalance();
    model::TextLine().text("try to integrate loop ").number(line).text("  times=").number(static_cast<int>(a)).ch('\n')
        .write();
    interval_->Integrate();
    return;
  }
  auto q = std::make_unique<Interval>(0);
  for (auto& c : children)
    if (Interval* ci = c->interval()) q->Combine(*ci, 1.0, 1.0);
  interval_ = std::move(q);
  interval_->CalcIdleAndImbalance();
  interval_->Integrate();
  // A lone child gives way to its own children; under the root it stays, so
  // a program of one top-level loop keeps that loop's record.
  if (children.size() == 1 && line != -1) {
    std::vector<std::unique_ptr<Inter>> grand = std::move(children[0]->children);
    children = std::move(grand);
  }
}

void Inter::release_records() {
  if (Interval* own = interval()) own->ReleaseRecords();
  for (auto& c : children) c->release_records();
}

void Inter::print(int indent) const {
  // "%*s" then "interval[line=%d]=%f (seq=%f) times=%.0f\n", or "... NULL times=%.0f\n"
  model::TextLine out;
  out.blanks(indent).parts("interval[line=", line);
  const Interval* interval = this->interval();
  if (!interval) {
    out.text("] NULL times=").fixed(times, 0);
  } else {
    out.text("]=").fixed(interval->GetExecTime(), 6).text(" (seq=");
    out.fixed(interval->GetTimeChecked(predlib::Productive_CPU_time), 6).ch(')');
    if (times != -1.0) out.text(" times=").fixed(times, 0);
  }
  out.ch('\n').write();
  for (const auto& c : children) c->print(indent + 2);
}

const model::Loop* find_loop_by_line(const model::Loop* root, int file, int line) {
  return model::find_loop_in_tree(root, file, line);
}

const model::Loop* find_loop_by_line_in_all(int file, int line) {
  for (const model::Routine& r : model::routines())
    if (const model::Loop* l = find_loop_by_line(r.root, file, line)) return l;
  return nullptr;
}

void collect_interval_times(std::vector<IntervalTimes>& list, const Inter& node) {
  IntervalTimes t;
  if (const Interval* iv = node.interval()) {
    t.seq = static_cast<float>(iv->GetTimeChecked(predlib::Productive_CPU_time));
    t.par = static_cast<float>(iv->GetExecTime());
    t.comm = static_cast<float>(iv->GetTotal(predlib::Communication));
  }
  // The loaded loop of the node's id: the line may be another file's loop's.
  t.loop = node.loop_id >= 0 ? model::indexed_loop(node.loop_id) : nullptr;
  if (!t.loop && !node.loops.empty()) t.loop = node.loops.front();
  list.push_back(t);
  for (const auto& c : node.children) collect_interval_times(list, *c);
}

void print_proc_times(const Interval& iv) {
  using namespace predlib;
  const int n = GetCurrentProcCount();
  for (int i = 0; i < n; ++i) {
    model::TextLine().text("proc[").number(i).text("].Execution_time = ").fixed(iv.GetProcTime(i, Execution_time), 8)
        .ch('\n').write();
    model::TextLine().text("proc[").number(i).text("].CPU_time = ").fixed(iv.GetProcTime(i, CPU_time), 8).ch('\n')
        .write();
    const double usr = iv.GetProcTime(i, CPU_time_usr);
    model::TextLine().text("proc[").number(i).text("].CPU_time_usr = ").fixed(usr, 8).text("   and 2x=")
        .fixed(2 * usr, 8).ch('\n').write();
    model::TextLine().text("proc[").number(i).text("].CPU_time_sys = ").fixed(iv.GetProcTime(i, CPU_time_sys), 8)
        .ch('\n').write();
    model::TextLine().text("proc[").number(i).text("].Lost_time = ").fixed(iv.GetProcTime(i, Lost_time), 8).ch('\n')
        .write();
    model::TextLine().text("proc[").number(i).text("].Insuff_parallelism_usr = ")
        .fixed(iv.GetProcTime(i, Insuff_parallelism_usr), 8).ch('\n').write();
    model::TextLine().text("proc[").number(i).text("].Insuff_parallelism_sys = ")
        .fixed(iv.GetProcTime(i, Insuff_parallelism_sys), 8).ch('\n').write();
    model::TextLine().text("proc[").number(i).text("].Communication = ").fixed(iv.GetProcTime(i, Communication), 8)
        .ch('\n').write();
    model::TextLine().text("proc[").number(i).text("].Idle = ").fixed(iv.GetProcTime(i, Idle), 8).ch('\n').write();
  }
  std::printf("\n");
}

}  // namespace txm::expert::predict
