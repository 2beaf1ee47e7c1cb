#include "analyser/dumps.h"

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/expressions.h"
#include "model/globals.h"
#include "model/unit_dumps.h"
#include "model/units.h"
#include "model/usage_print.h"
#include "model/vocabulary.h"
#include "passes/assoc/associations.h"

namespace txm::analyser {

using namespace passes::assoc;
using namespace model;

namespace {

void indent_by(int n) {
  for (int i = 0; i < n; ++i) std::printf(" ");
}

// The bounds of a loop with a header, else "liniar"; the calls show the text
// of a bound that cannot be computed, the tree marks it.
void print_bounds(const Loop* loop, bool show_text) {
  if (!loop->first) {
    std::printf("liniar");
    return;
  }
  BoundForm form;
  form.show_text = show_text;
  form.blank_after_last_text = true;
  form.evaluate_missing = true;
  print_loop_bounds(loop, form);
}

void print_oper_lines(const Loop* loop) {
  std::printf("oper_lines: ");
  for (int line : loop->oper_lines) std::printf("%d ", line);
  std::printf("\n");
}

}  // namespace

void print_vars() {
  int counts[10] = {0};
  for (size_t i = 0; i < vars.size(); ++i) {
    Var& v = vars[i];
    std::printf("%d addr=%d var %d.%s ", static_cast<int>(i), v.assoc_group, v.routine, v.name.c_str());
    for (size_t d = 0; d < v.low.size(); ++d) {
      float lo = calc_expr(v.low[d]);
      float hi = calc_expr(d < v.hi.size() ? v.hi[d] : nullptr);
      std::printf("(%.0f:%.0f) ", lo, hi);
    }
    if (v.call_restrict) std::printf("call ");
    if (v.io_restrict) std::printf("io ");
    if (v.reduction) std::printf("red ");
    if (v.priv) std::printf("priv ");
    std::printf("\n");
    if (v.rank >= 0 && v.rank < 10) ++counts[v.rank];
  }
  for (int r = 0; r < 10; ++r) std::printf("rank=%d count=%d\n", r, counts[r]);
}

void print_loop_calls(const Loop* loop, int indent) {
  if (!loop) return;
  print_loop_indent(loop, indent);
  std::printf("loop (");
  print_bounds(loop, true);
  std::printf(")   Line=%d   ", loop->line);
  print_oper_lines(loop);
  if (!associations_built()) {
    for (size_t i = 0; i < loop->oper_ids.size(); ++i) {
      int line = i < loop->oper_lines.size() ? loop->oper_lines[i] : 0;
      for (const Call& c : calls) {
        if (c.oper != loop->oper_ids[i]) continue;
        indent_by(indent + 2);
        if (!c.callee) {
          std::printf("call UNKNOWN in line %d\n", line);
          continue;
        }
        std::printf("call %s in line %d", c.callee->name.c_str(), line);
        if (!c.callee->root) std::printf(" no body ");
        std::printf("\n");
      }
    }
  }
  for (const Loop* c : loop->children) print_loop_calls(c, indent + 2);
}

void print_call_tree() {
  std::printf("\nCALL TREE\n");
  for (const Routine& r : routines) {
    print_unit_header(r);
    print_loop_calls(r.root, 0);
    std::printf("\n");
    if (associations_built()) break;
  }
}

void print_loop_tree(const Loop* loop, int indent) {
  if (!loop) return;
  print_loop_indent(loop, indent);
  std::printf("loop (");
  print_bounds(loop, false);
  const Routine& r = routine_of_loop(loop);
  std::printf(")   Line=%d   Time=%d   routine=%s", loop->line, loop->time, r.name.c_str());
  std::printf("   usage:\n");
  for (const VarAccess& a : loop->var_access) {
    if (!a.var || a.var->rank == 0) continue;
    print_usage(a);
    std::printf("            ");
    if (a.that_loop) std::printf("from loop %d ", a.that_loop->line);
    std::printf("\n");
  }
  std::printf("   dep:");
  for (const Depend& d : loop->depends) {
    const char* name = d.var_name.c_str();
    switch (d.kind) {
      case VAR_DEP_IS:
        std::printf("DEP");
        std::printf(d.sub == RED_REGULAR ? "reg" : "out");
        if (d.var && d.var->rank != 0)
          std::printf(":('%s', %d) ", name, d.dim);
        else
          std::printf(":('%s') ", name);
        break;
      case DEP_RED: std::printf("red:('%s' %d) ", name, d.sub); break;
      case DEP_NO_PRIV: std::printf("no_priv:('%s') ", name); break;
      case DEP_PRIV: std::printf("priv:('%s') ", name); break;
      case DEP_NO_DEP: std::printf("NO_DEP:('%s', %d) ", name, d.dim); break;
      default: std::printf("%d", d.kind); break;
    }
  }
  std::printf("\n");
  if (indent < 0) return;
  for (const Loop* c : loop->children) print_loop_tree(c, indent + 2);
}

void print_loop_depends(const Loop* loop, int indent) {
  if (!loop) return;
  print_loop_indent(loop, indent);
  std::printf("loop ");
  routine_of_loop(loop);
  if (loop->var)
    std::printf("   Line=%d   var=%s ", loop->line, loop->var_name.c_str());
  else
    std::printf("   Line=%d   ", loop->line);
  std::printf("   depends: ");
  std::set<const Var*> regular_seen, no_prr_seen;
  // The loop's reductions, reduction locations and private variables, met
  // once rather than once per output record.
  std::unordered_map<const Var*, const Depend*> first_red;
  std::unordered_set<const Var*> loc_used, private_vars;
  for (const Depend& x : loop->depends) {
    if (x.kind == DEP_RED) {
      first_red.emplace(x.var, &x);
      loc_used.insert(x.loc_var);
    }
    if (x.kind == DEP_PRIV) private_vars.insert(x.var);
  }
  for (const Depend& d : loop->depends) {
    if (d.kind == DEP_EXIT) {
      std::printf("EXIT  ");
      continue;
    }
    if (d.kind != VAR_DEP_IS) continue;
    const char* name = d.var_name.c_str();
    if (d.sub == 12) {
      auto r = first_red.find(d.var);
      const Depend* red = r == first_red.end() ? nullptr : r->second;
      bool loc_use = loc_used.count(d.var) != 0, priv = private_vars.count(d.var) != 0;
      if (red) {
        std::printf("OUTred('%s' %s", name, reduction_op_word(red->sub).c_str());
        if ((red->sub == RED_MAXLOC || red->sub == RED_MINLOC) && red->loc_var)
          std::printf(" %s %d", red->loc_var->name.c_str(), red->loc_dims);
        std::printf(") ");
      } else if (!loc_use && !priv) {
        std::printf("OUTno_prr('%s') ", name);
      }
    } else if (d.sub == RED_REGULAR) {
      if (regular_seen.insert(d.var).second) std::printf("FLOWreg('%s') ", name);
    } else if (d.sub == RED_NONE) {
      if (no_prr_seen.insert(d.var).second) std::printf("FLOWno_prr('%s') ", name);
    }
  }
  std::printf("\n");
  if (indent < 0) return;
  for (const Loop* c : loop->children) print_loop_depends(c, indent + 2);
}

void print_depend_info() {
  std::printf("\nDEPEND_INFO\n");
  for (const Routine& r : routines) {
    print_unit_header(r);
    print_loop_depends(r.root, 0);
    std::printf("\n");
  }
}

}  // namespace txm::analyser
