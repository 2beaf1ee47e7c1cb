#include "expert/predict/inter.h"

#include <cstdio>

#include <algorithm>

#include "model/globals.h"
#include "model/id_index.h"
#include "model/units.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::expert::predict {

using predlib::Interval;

namespace {

bool stands_for(const Inter& n, const model::Loop* l) {
  return std::find(n.loops.begin(), n.loops.end(), l) != n.loops.end();
}

// The first node below n, depth first, that stands for the loop.
Inter* find_node(Inter& n, const model::Loop* l) {
  for (auto& c : n.children) {
    if (stands_for(*c, l)) return c.get();
    if (Inter* r = find_node(*c, l)) return r;
  }
  return nullptr;
}

std::unique_ptr<Interval> integrated_copy(const Interval* former, const Interval& add, double a) {
  auto r = std::make_unique<Interval>(0);
  if (former) r->CopyTimes(*former);
  r->Combine(add, 1.0, a);
  r->CalcIdleAndImbalance();
  r->Integrate();
  return r;
}

}  // namespace

void Inter::add(const model::Loop* L, const Interval* iv, int node_type, double node_times) {
  std::printf("Inter::add %d %d type=%d\n", L->line, L->id, node_type);
  for (auto& c : children)
    if (c->loop_id == L->id && c->type == node_type) {
      if (!stands_for(*c, L)) c->loops.push_back(L);
      if (iv) c->interval = integrated_copy(c->interval.get(), *iv, 1.0);
      return;
    }
  auto n = std::make_unique<Inter>();
  n->line = L->line;
  n->loop_id = L->id;
  n->loops.push_back(L);
  n->type = node_type;
  n->times = node_times;
  if (iv) n->interval = integrated_copy(nullptr, *iv, 1.0);
  children.push_back(std::move(n));
}

void Inter::add_loop(const model::Loop* L, const Interval* iv, int node_type, double node_times) {
  if (!L) return;
  const model::Loop* P = L->parent;
  if (P && !P->parent && node_type == kLoopNode) {
    add(L, iv, node_type, node_times);
    return;
  }
  if (P) {
    const model::Loop* wanted = node_type == kLoopNode ? P : L;
    if (Inter* n = find_node(*this, wanted)) {
      n->add(L, iv, node_type, node_times);
      return;
    }
  }
  // The node the loop belongs under is missing: the nearest enclosing loop
  // that has a node takes it, else this node, so its time is never lost.
  for (const model::Loop* q = node_type == kLoopNode && P ? P->parent : P; q && q->parent; q = q->parent)
    if (Inter* n = find_node(*this, q)) {
      n->add(L, iv, node_type, node_times);
      return;
    }
  add(L, iv, node_type, node_times);
}

void Inter::calc(double a) {
  std::printf("Calc loop %d\n", line);
  for (auto& c : children) {
    double b = a;
    if (times != -1.0) {
      std::printf("  call calc for loop %d child=%d\n", line, c->line);
      b = a * times;
    }
    c->calc(b);
  }
  if (interval) {
    auto r = std::make_unique<Interval>(0);
    r->Combine(*interval, 0.0, a);
    interval = std::move(r);
    interval->CalcIdleAndImbalance();
    std::printf("try to integrate loop %d  times=%d\n", line, static_cast<int>(a));
    interval->Integrate();
    return;
  }
  auto q = std::make_unique<Interval>(0);
  for (auto& c : children)
    if (c->interval) q->Combine(*c->interval, 1.0, 1.0);
  interval = std::move(q);
  interval->CalcIdleAndImbalance();
  interval->Integrate();
  // A lone child gives way to its own children; under the root it stays, so
  // a program of one top-level loop keeps that loop's record.
  if (children.size() == 1 && line != -1) {
    std::vector<std::unique_ptr<Inter>> grand = std::move(children[0]->children);
    children = std::move(grand);
  }
}

void Inter::print(int indent) const {
  std::printf("%*s", indent, "");
  if (!interval)
    std::printf("interval[line=%d] NULL times=%.0f\n", line, times);
  else if (times != -1.0)
    std::printf("interval[line=%d]=%f (seq=%f) times=%.0f\n", line, interval->GetExecTime(),
                interval->GetTimeChecked(predlib::Productive_CPU_time), times);
  else
    std::printf("interval[line=%d]=%f (seq=%f)\n", line, interval->GetExecTime(),
                interval->GetTimeChecked(predlib::Productive_CPU_time));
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
  if (node.interval) {
    t.seq = static_cast<float>(node.interval->GetTimeChecked(predlib::Productive_CPU_time));
    t.par = static_cast<float>(node.interval->GetExecTime());
    t.comm = static_cast<float>(node.interval->GetTotal(predlib::Communication));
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
    std::printf("proc[%d].Execution_time = %.8f\n", i, iv.GetProcTime(i, Execution_time));
    std::printf("proc[%d].CPU_time = %.8f\n", i, iv.GetProcTime(i, CPU_time));
    const double usr = iv.GetProcTime(i, CPU_time_usr);
    std::printf("proc[%d].CPU_time_usr = %.8f   and 2x=%.8f\n", i, usr, 2 * usr);
    std::printf("proc[%d].CPU_time_sys = %.8f\n", i, iv.GetProcTime(i, CPU_time_sys));
    std::printf("proc[%d].Lost_time = %.8f\n", i, iv.GetProcTime(i, Lost_time));
    std::printf("proc[%d].Insuff_parallelism_usr = %.8f\n", i, iv.GetProcTime(i, Insuff_parallelism_usr));
    std::printf("proc[%d].Insuff_parallelism_sys = %.8f\n", i, iv.GetProcTime(i, Insuff_parallelism_sys));
    std::printf("proc[%d].Communication = %.8f\n", i, iv.GetProcTime(i, Communication));
    std::printf("proc[%d].Idle = %.8f\n", i, iv.GetProcTime(i, Idle));
  }
  std::printf("\n");
}

}  // namespace txm::expert::predict
