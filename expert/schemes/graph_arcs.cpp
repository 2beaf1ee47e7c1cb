#include "expert/schemes/graph_arcs.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "expert/dumps.h"
#include "expert/schemes/arc_merge.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/graph_weights.h"
#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool no_monoms_warned = false;

// The node positions of each variable, in node order; rebuilt per pass.
std::unordered_map<const Var*, std::vector<int>> nodes_of_var;

void index_nodes() {
  nodes_of_var.clear();
  for (size_t p = 0; p < array_graph.nodes.size(); ++p)
    nodes_of_var[array_graph.nodes[p].var].push_back(static_cast<int>(p));
}

// Position of the first live node of the variable's dimension; -1 when none.
int find_node(const Var* var, int dim) {
  auto it = nodes_of_var.find(var);
  if (it == nodes_of_var.end()) return -1;
  for (int p : it->second) {
    const GraphNode& n = array_graph.nodes[static_cast<size_t>(p)];
    if (n.id != -1 && n.dim == dim) return p;
  }
  return -1;
}

bool share_variable(const Expression* p, const Expression* q) {
  for (const Monom& m : p->monoms) {
    if (m.var_name.empty()) continue;
    for (const Monom& n : q->monoms)
      if (n.var_name == m.var_name) return true;
  }
  return false;
}

bool empty_expr(const Expression* e) { return !e || e->monoms.empty(); }

void warn_no_monoms(const Expression* el, const Expression* et) {
  if (no_monoms_warned || (!empty_expr(el) && !empty_expr(et))) return;
  no_monoms_warned = true;
  std::printf("warning: No monoms for expression - cannot add arcs in graph\n");
  std::printf("debug warning: usage exp1=%d exp2=%d      text_exp1=%s text_exp2=%s\n", el ? el->id : -1,
              et ? et->id : -1, el ? el->text.c_str() : "", et ? et->text.c_str() : "");
}

void delete_node(int p) {
  GraphNode& n = array_graph.nodes[static_cast<size_t>(p)];
  std::printf("Delete node %s dim=%d because of strict arc\n", n.var ? n.var->name.c_str() : "", n.dim);
  n.id = -1;
}

bool same_shape(const Expression* p, const Expression* q) {
  return p->monoms.size() == q->monoms.size() && expr_const_term(p) == expr_const_term(q);
}

// The arcs between access t (dimension d) and access l (index e) of loop C.
void add_arc(const VarAccess& t, int d, const VarAccess& l, int e, double pass_w, bool& deleted) {
  Expression* el = l.index[static_cast<size_t>(e)];
  Expression* et = t.index[static_cast<size_t>(d)];
  warn_no_monoms(el, et);
  int nl = find_node(l.var, e);
  int nt = find_node(t.var, d);
  if (empty_expr(el) || empty_expr(et) || !share_variable(el, et)) return;
  bool strict = l.mode == 'W' && t.mode == 'W';
  if (nl < 0 || nt < 0) {
    if (strict && (nl >= 0 || nt >= 0)) {
      delete_node(nl >= 0 ? nl : nt);
      deleted = true;
    }
    return;
  }
  if (!same_shape(el, et)) return;
  GraphArc arc;
  arc.a = &array_graph.nodes[static_cast<size_t>(nl)];
  arc.b = &array_graph.nodes[static_cast<size_t>(nt)];
  arc.expr_1.push_back(el);
  arc.expr_2.push_back(et);
  arc.type = strict ? ARC_STRICT : ARC_ORDINARY;
  if (strict)
    arc.weight = static_cast<float>(pass_w);
  else if (l.mode == 'R')
    arc.weight = ordinary_weight(element_count(l.var));
  else if (t.mode == 'R')
    arc.weight = ordinary_weight(element_count(t.var));
  else
    arc.weight = ordinary_weight(0);
  array_graph.arc_lists[static_cast<size_t>(nl < nt ? nl : nt)].push_back(arc);
}

void loop_body_arcs(const Loop* c, bool& deleted) {
  std::printf("loop %d\n", c->line);
  double pass_w = pass_weight(c);
  if (pass_w < 0) std::printf("ERROR - SubZero veight\n");
  for (size_t ti = 0; ti < c->var_access.size(); ++ti) {
    const VarAccess& t = c->var_access[ti];
    if (!t.var) continue;
    if (static_cast<int>(t.index.size()) != t.var->rank) {
      if (!t.var->call_restrict)
        std::printf("Seems as error Usage rank != var rank - Expert will miss this usage %s, may be in IO\n",
                    t.var->name.c_str());
      else
        std::printf("rank mismatch\n");
      continue;
    }
    for (int d = 0; d < t.var->rank; ++d) {
      for (size_t li = ti; li < c->var_access.size(); ++li) {
        const VarAccess& l = c->var_access[li];
        if (!l.var || l.var->rank == 0 || l.var == t.var) continue;
        for (size_t e = 0; e < l.index.size(); ++e) add_arc(t, d, l, static_cast<int>(e), pass_w, deleted);
      }
    }
  }
}

// One pass over every copy of every loop; true when it deleted a node.
bool arc_pass() {
  index_nodes();
  bool deleted = false;
  for (Loop& loop : loops)
    for (const Loop* c : loop.copies) loop_body_arcs(c, deleted);
  return deleted;
}

// Drops every arc, then the deleted nodes; the others keep their order.
void remove_deleted_nodes() {
  for (ArcList& list : array_graph.arc_lists) list.clear();
  std::deque<GraphNode> kept;
  for (const GraphNode& n : array_graph.nodes)
    if (n.id != -1) kept.push_back(n);
  array_graph.nodes.swap(kept);
  array_graph.arc_lists.assign(array_graph.nodes.size(), ArcList{});
}

}  // namespace

void make_array_graph_arcs() {
  no_monoms_warned = false;
  array_graph.arc_lists.assign(array_graph.nodes.size(), ArcList{});
  print_vars();
  print_array_graph();
  print_loop_weights();
  while (arc_pass()) remove_deleted_nodes();
  nodes_of_var.clear();

  for (size_t p = 0; p < array_graph.nodes.size(); ++p) array_graph.nodes[p].id = static_cast<int>(p);
  std::printf("Delete doublicates in %d arcs\n", count_list_arcs());
  EraseCounter counter;
  merge_equal_texts(counter);
  std::printf("We have %d arcs in arc_lists\n", count_list_arcs());
  merge_equal_forms(counter);
  int n = count_list_arcs();
  mirror_arcs();
  std::printf("We have %d unique arcs in arc_lists (and doubles for easy use - %d)\n", n, 2 * n);
  print_graph_arcs();
}

}  // namespace txm::expert::schemes
