// The arc construction as the plain pairwise scan does it: every access of a
// loop body with every later one, every arc rebuilt after a pass that
// deleted nodes, each merge comparing every arc with every later arc of its
// list. The tests hold the construction to its output.
#pragma once

#include <cstdio>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "expert/dumps.h"
#include "expert/schemes/arc_merge.h"
#include "expert/schemes/graph_arcs.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/graph_weights.h"
#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert::schemes::tests {

namespace plain {

using namespace txm::model;
using namespace txm::expert::schemes;

inline bool empty_expr(const Expression* e) { return !e || e->monoms.empty(); }

// Returns the position in the node list, not the id, or -1 if there is no such node. Nodes marked
// with id -1 are passed over, so a node deleted earlier in a pass is already gone for the accesses
// that follow.
inline int find_node(const Var* var, int dim) {
  for (size_t p = 0; p < array_graph().nodes.size(); ++p) {
    const GraphNode& n = array_graph().nodes[p];
    if (n.var == var && n.id != -1 && n.dim == dim) return static_cast<int>(p);
  }
  return -1;
}

inline bool share_variable(const Expression* p, const Expression* q) {
  for (const Monom& m : p->monoms) {
    // Constant terms have an empty name; without this skip, I+1 and J+1 would seem to share a
    // variable.
    if (m.var_name.empty()) continue;
    for (const Monom& n : q->monoms)
      if (n.var_name == m.var_name) return true;
  }
  return false;
}

// Tries one arc between index d of access t and index e of access l. It may add an arc, do
// nothing, or mark a node as deleted; in the last case the caller has to rebuild the arcs.
inline void add_arc(const VarAccess& t, int d, const VarAccess& l, int e, double pass_w, bool& deleted,
                    bool& warned) {
  Expression* el = l.index[static_cast<size_t>(e)];
  Expression* et = t.index[static_cast<size_t>(d)];
  // The flag belongs to the whole construction, so the warning appears once, however many empty
  // indexes there are.
  if (!warned && (empty_expr(el) || empty_expr(et))) {
    warned = true;
    std::printf("warning: No monoms for expression - cannot add arcs in graph\n");
    std::printf("debug warning: usage exp1=%d exp2=%d      text_exp1=%s text_exp2=%s\n", el ? el->id : -1,
                et ? et->id : -1, el ? el->text.c_str() : "", et ? et->text.c_str() : "");
  }
  int nl = find_node(l.var, e);
  int nt = find_node(t.var, d);
  if (empty_expr(el) || empty_expr(et) || !share_variable(el, et)) return;
  // Strict means that both accesses write.
  bool strict = l.mode == 'W' && t.mode == 'W';
  if (nl < 0 || nt < 0) {
    // One end has a node and the other has none, so a strict arc cannot be drawn and the node that
    // exists is given up. It is only marked here: erasing it now would shift the positions and
    // break the pointers in arcs already made.
    if (strict && (nl >= 0 || nt >= 0)) {
      GraphNode& n = array_graph().nodes[static_cast<size_t>(nl >= 0 ? nl : nt)];
      std::printf("Delete node %s dim=%d because of strict arc\n", n.var ? n.var->name.c_str() : "", n.dim);
      n.id = -1;
      deleted = true;
    }
    return;
  }
  if (el->monoms.size() != et->monoms.size() || expr_const_term(el) != expr_const_term(et)) return;
  GraphArc arc;
  arc.a = &array_graph().nodes[static_cast<size_t>(nl)];
  arc.b = &array_graph().nodes[static_cast<size_t>(nt)];
  arc.expr_1.push_back(el);
  arc.expr_2.push_back(et);
  arc.type = strict ? ARC_STRICT : ARC_ORDINARY;
  // A strict arc weighs as much as the loop's passes. An ordinary one is weighed by the element
  // count of the array that is read, with l asked before t.
  if (strict)
    arc.weight = static_cast<float>(pass_w);
  else if (l.mode == 'R')
    arc.weight = ordinary_weight(element_count(l.var));
  else if (t.mode == 'R')
    arc.weight = ordinary_weight(element_count(t.var));
  else
    arc.weight = ordinary_weight(0);
  // The arc is filed under the end with the lower position, so arcs between the same two nodes
  // land in one list, which is what the merging relies on.
  array_graph().arc_lists[static_cast<size_t>(nl < nt ? nl : nt)].push_back(arc);
}

// Pairs each access with itself and the later ones, so no pair is taken twice; accesses to the
// same array are then dropped.
inline void loop_body_arcs(const Loop* c, bool& deleted, bool& warned) {
  std::printf("loop %d\n", c->line);
  double pass_w = pass_weight(c);
  if (pass_w < 0) std::printf("ERROR - SubZero veight\n");
  for (size_t ti = 0; ti < c->var_access.size(); ++ti) {
    const VarAccess& t = c->var_access[ti];
    // The loop over d runs to the array's rank and indexes t with it, so t must have a matching
    // number of indexes. Access l is walked by its own index count instead.
    if (!t.var || !usage_rank_matches(t)) continue;
    for (int d = 0; d < t.var->rank; ++d)
      for (size_t li = ti; li < c->var_access.size(); ++li) {
        const VarAccess& l = c->var_access[li];
        if (!l.var || l.var->rank == 0 || l.var == t.var) continue;
        for (size_t e = 0; e < l.index.size(); ++e) add_arc(t, d, l, static_cast<int>(e), pass_w, deleted, warned);
      }
  }
}

using Same = bool (*)(const std::vector<Expression*>&, const std::vector<Expression*>&);

// Compares position by position. Two nulls are equal, a null and an expression are not.
inline bool same_texts(const std::vector<Expression*>& p, const std::vector<Expression*>& q) {
  if (p.size() != q.size()) return false;
  for (size_t k = 0; k < p.size(); ++k) {
    if (!p[k] || !q[k]) {
      if (p[k] != q[k]) return false;
      continue;
    }
    if (p[k]->text != q[k]->text) return false;
  }
  return true;
}

// An index that has no linear form makes the lists unequal, even when both sides hold the same
// expression. Variable names take no part in the comparison.
inline bool same_forms(const std::vector<Expression*>& p, const std::vector<Expression*>& q) {
  if (p.size() != q.size()) return false;
  for (size_t k = 0; k < p.size(); ++k) {
    int pc, pk, qc, qk;
    if (!linear_form(p[k], pc, pk) || !linear_form(q[k], qc, qk)) return false;
    if (pc != qc || pk != qk) return false;
  }
  return true;
}

// Arcs stored in opposite directions can be duplicates too; the index lists are then compared
// crosswise, so A(I)-B(J) equals B(J)-A(I).
inline bool duplicates(const GraphArc& x, const GraphArc& y, Same same) {
  if (x.a == y.a && x.b == y.b) return same(x.expr_1, y.expr_1) && same(x.expr_2, y.expr_2);
  if (x.a == y.b && x.b == y.a) return same(x.expr_1, y.expr_2) && same(x.expr_2, y.expr_1);
  return false;
}

template <typename Merge>
void merge_lists(EraseCounter& counter, Same same, Merge merge) {
  // The earlier arc stays in its place and absorbs the later ones, so its ends and expressions are
  // those that remain. Arcs in different lists are not compared.
  for (ArcList& list : array_graph().arc_lists)
    for (auto x = list.begin(); x != list.end(); ++x)
      for (auto y = std::next(x); y != list.end();) {
        if (!duplicates(*x, *y, same)) {
          ++y;
          continue;
        }
        // Must come before the erase, which destroys *y.
        merge(*x, *y);
        // erase returns the arc after the removed one, so y must not be advanced as well.
        y = list.erase(y);
        counter.count();
      }
}

// Draws arcs until a pass deletes no node, renumbers the nodes, merges duplicates by text and then
// by linear form, and mirrors the arcs last. Merging needs each arc held once, so mirroring cannot
// come earlier.
inline void make_array_graph_arcs() {
  bool warned = false;
  array_graph().arc_lists.assign(array_graph().nodes.size(), ArcList{});
  txm::expert::print_vars();
  print_array_graph();
  print_loop_weights();
  // Dropping a node can leave another strict arc with a single end, so one pass may not be enough.
  // Each repeat has at least one node fewer, which bounds the loop.
  for (;;) {
    bool deleted = false;
    for (Loop& loop : loops())
      for (const Loop* c : loop.copies) loop_body_arcs(c, deleted, warned);
    if (!deleted) break;
    // The arcs point into the node list, so they are dropped before that list is replaced.
    for (ArcList& list : array_graph().arc_lists) list.clear();
    std::deque<GraphNode> kept;
    for (const GraphNode& n : array_graph().nodes)
      if (n.id != -1) kept.push_back(n);
    array_graph().nodes.swap(kept);
    array_graph().arc_lists.assign(array_graph().nodes.size(), ArcList{});
  }
  // Removing nodes leaves gaps in the ids; from here on, id and position agree again.
  for (size_t p = 0; p < array_graph().nodes.size(); ++p) array_graph().nodes[p].id = static_cast<int>(p);
  std::printf("Delete doublicates in %d arcs\n", count_list_arcs());
  EraseCounter counter;
  // The merged arc takes the lower of the two types and the sum of the weights: 0.5 and 0.25
  // become 0.75.
  merge_lists(counter, same_texts, [](GraphArc& x, const GraphArc& y) {
    if (y.type < x.type) x.type = y.type;
    x.weight = x.weight + y.weight;
  });
  std::printf("We have %d arcs in arc_lists\n", count_list_arcs());
  // Catches arcs whose texts differ but whose linear forms agree. Weights add up again, while the
  // type of the earlier arc stays.
  merge_lists(counter, same_forms, [](GraphArc& x, const GraphArc& y) { x.weight = x.weight + y.weight; });
  // Counted before mirroring, since the line printed below gives the doubled number as 2 * n.
  int n = count_list_arcs();
  mirror_arcs();
  std::printf("We have %d unique arcs in arc_lists (and doubles for easy use - %d)\n", n, 2 * n);
  print_graph_arcs();
}

}  // namespace plain

}  // namespace txm::expert::schemes::tests
