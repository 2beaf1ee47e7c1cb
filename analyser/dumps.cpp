/*
 * Prints the loaded model as text on standard output: the variables, the calls under each loop,
 * the loop tree with its accesses and dependence records, and a condensed list of dependences per
 * loop. The recursive printers share one pattern: they fill a static TextLine, write it out, and
 * only then descend to the children with the indent raised by 2. The model is only read, so it has
 * to be loaded first. Once associations are built, the call tree shrinks to the first routine and
 * shows no calls.
 */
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

// The bounds of a loop with a header, else "liniar"; the calls show the text
// of a bound that cannot be computed, the tree marks it.
void bounds_text(TextLine& line, const Loop* loop, bool show_text) {
  // A loop without a first bound has no header to print, as with a routine's root.
  if (!loop->first) {
    line.text("liniar");
    return;
  }
  BoundForm form;
  form.show_text = show_text;
  form.blank_after_last_text = true;
  form.evaluate_missing = true;
  loop_bounds_text(line, loop, form);
}

void oper_lines_text(TextLine& line, const Loop* loop) {
  line.text("oper_lines: ");
  for (int n : loop->oper_lines) line.number(n).ch(' ');
  line.ch('\n');
}

}  // namespace

void print_vars() {
  int counts[10] = {0};
  for (size_t i = 0; i < vars().size(); ++i) {
    Var& v = vars()[i];
    std::printf("%d addr=%d var %d.%s ", static_cast<int>(i), v.assoc_group, v.routine, v.name.c_str());
    for (size_t d = 0; d < v.low.size(); ++d) {
      float lo = calc_expr(v.low[d]);
      // hi may be shorter than low; the missing upper bound is then passed to calc_expr as null.
      float hi = calc_expr(d < v.hi.size() ? v.hi[d] : nullptr);
      std::printf("(%.0f:%.0f) ", lo, hi);
    }
    if (v.call_restrict) std::printf("call ");
    if (v.io_restrict) std::printf("io ");
    if (v.reduction) std::printf("red ");
    if (v.priv) std::printf("priv ");
    std::printf("\n");
    // The guard keeps the index inside counts: a variable of rank 10 or more, or of negative rank,
    // is printed above but missing from the totals.
    if (v.rank >= 0 && v.rank < 10) ++counts[v.rank];
  }
  for (int r = 0; r < 10; ++r) std::printf("rank=%d count=%d\n", r, counts[r]);
}

void print_loop_calls(const Loop* loop, int indent) {
  // Lets print_call_tree pass a routine's root unchecked: a routine without one prints just its
  // header.
  if (!loop) return;
  static TextLine line;  // written before the children print
  loop_indent_text(line, loop, indent);
  line.text("loop (");
  bounds_text(line, loop, true);
  line.text(")   Line=").number(loop->line).text("   ");
  oper_lines_text(line, loop);
  if (!associations_built()) {
    for (size_t i = 0; i < loop->oper_ids.size(); ++i) {
      int at = i < loop->oper_lines.size() ? loop->oper_lines[i] : 0;
      // Scans the whole call list for each operator, so calls come out in operator order, and an
      // operator holding two calls gives two output lines.
      for (const Call& c : calls()) {
        if (c.oper != loop->oper_ids[i]) continue;
        line.blanks(indent + 2);
        if (!c.callee) {
          line.text("call UNKNOWN in line ").number(at).ch('\n');
          continue;
        }
        line.text("call ").text(c.callee->name.c_str()).text(" in line ").number(at);
        if (!c.callee->root) line.text(" no body ");
        line.ch('\n');
      }
    }
  }
  line.write();
  for (const Loop* c : loop->children) print_loop_calls(c, indent + 2);
}

void print_call_tree() {
  std::printf("\nCALL TREE\n");
  for (const Routine& r : routines()) {
    print_unit_header(r);
    print_loop_calls(r.root, 0);
    std::printf("\n");
    // With associations built, the first routine's tree is the only one printed.
    if (associations_built()) break;
  }
}

// Shows the dependence records raw, in list order and with repeats, where print_loop_depends
// merges and filters them.
void print_loop_tree(const Loop* loop, int indent) {
  if (!loop) return;
  static TextLine line;  // written before the children print
  loop_indent_text(line, loop, indent);
  line.text("loop (");
  bounds_text(line, loop, false);
  const Routine* r = find_routine(loop->routine);
  if (!r) line.write();  // the stop's message (routine_of_loop) comes after what the line holds
  const Routine& unit = r ? *r : routine_of_loop(loop);
  line.text(")   Line=").number(loop->line).text("   Time=").number(loop->time).text("   routine=");
  line.text(unit.name.c_str());
  line.text("   usage:\n");
  for (const VarAccess& a : loop->var_access) {
    // Scalars are left out of the usage list, though their dependences still appear below.
    if (!a.var || a.var->rank == 0) continue;
    usage_text(line, a);
    line.text("            ");
    if (a.that_loop) line.text("from loop ").number(a.that_loop->line).ch(' ');
    line.ch('\n');
  }
  line.text("   dep:");
  for (const Depend& d : loop->depends) {
    const char* name = d.var_name.c_str();
    switch (d.kind) {
      case VAR_DEP_IS:
        // RED_REGULAR gives "DEPreg"; any other sub, RED_NONE included, gives "DEPout".
        line.text("DEP").text(d.sub == RED_REGULAR ? "reg" : "out");
        if (d.var && d.var->rank != 0)
          line.text(":('").text(name).text("', ").number(d.dim).text(") ");
        else
          line.text(":('").text(name).text("') ");
        break;
      case DEP_RED: line.text("red:('").text(name).ch('\'').ch(' ').number(d.sub).text(") "); break;
      case DEP_NO_PRIV: line.text("no_priv:('").text(name).text("') "); break;
      case DEP_PRIV: line.text("priv:('").text(name).text("') "); break;
      case DEP_NO_DEP: line.text("NO_DEP:('").text(name).text("', ").number(d.dim).text(") "); break;
      // Kinds without a word of their own, such as DEP_EXIT or DEP_F_PRIV, appear as their bare
      // number.
      default: line.number(d.kind); break;
    }
  }
  line.ch('\n');
  line.write();
  // A negative indent asks for this loop alone. From 0 upwards the indent only grows, so the whole
  // subtree is printed.
  if (indent < 0) return;
  for (const Loop* c : loop->children) print_loop_tree(c, indent + 2);
}

// Condenses a loop's records into what stands between its iterations: exits, regular dependences,
// and output dependences sorted by whether a reduction or privacy explains them.
void print_loop_depends(const Loop* loop, int indent) {
  if (!loop) return;
  static TextLine line;  // written before the children print
  loop_indent_text(line, loop, indent);
  line.text("loop ");
  // The routine's name is not printed here; routine_of_loop is called just for its stop, and its
  // result is dropped.
  if (!find_routine(loop->routine)) {
    line.write();  // the stop's message (routine_of_loop) comes after what the line holds
    routine_of_loop(loop);
  }
  line.text("   Line=").number(loop->line).text("   ");
  if (loop->var) line.text("var=").text(loop->var_name.c_str()).ch(' ');
  line.text("   depends: ");
  std::set<const Var*> regular_seen, no_prr_seen;
  // The loop's reductions, reduction locations and private variables, met
  // once rather than once per output record.
  std::unordered_map<const Var*, const Depend*> first_red;
  std::unordered_set<const Var*> loc_used, private_vars;
  // Needs a pass of its own, because the reduction or private record that explains an output
  // dependence may stand later in the list.
  for (const Depend& x : loop->depends) {
    if (x.kind == DEP_RED) {
      // emplace keeps the first reduction of a variable; later ones do not change what is printed.
      first_red.emplace(x.var, &x);
      loc_used.insert(x.loc_var);
    }
    if (x.kind == DEP_PRIV) private_vars.insert(x.var);
  }
  for (const Depend& d : loop->depends) {
    if (d.kind == DEP_EXIT) {
      line.text("EXIT  ");
      continue;
    }
    if (d.kind != VAR_DEP_IS) continue;
    const char* name = d.var_name.c_str();
    // A reduction takes precedence and prints OUTred. Without one, a reduction location or private
    // variable prints nothing, and the rest print OUTno_prr. For example, a scalar t with a
    // RED_OUT record and a DEP_PRIV record leaves no trace in this line.
    if (d.sub == RED_OUT) {
      auto r = first_red.find(d.var);
      const Depend* red = r == first_red.end() ? nullptr : r->second;
      bool loc_use = loc_used.count(d.var) != 0, priv = private_vars.count(d.var) != 0;
      if (red) {
        line.text("OUTred('").text(name).text("' ").text(reduction_op_word(red->sub).c_str());
        if ((red->sub == RED_MAXLOC || red->sub == RED_MINLOC) && red->loc_var)
          line.ch(' ').text(red->loc_var->name.c_str()).ch(' ').number(red->loc_dims);
        line.text(") ");
      } else if (!loc_use && !priv) {
        line.text("OUTno_prr('").text(name).text("') ");
      }
    } else if (d.sub == RED_REGULAR) {
      // insert reports whether the variable is new, so three regular records of one array give a
      // single FLOWreg entry.
      if (regular_seen.insert(d.var).second) line.text("FLOWreg('").text(name).text("') ");
    } else if (d.sub == RED_NONE) {
      if (no_prr_seen.insert(d.var).second) line.text("FLOWno_prr('").text(name).text("') ");
    }
  }
  line.ch('\n');
  line.write();
  if (indent < 0) return;
  for (const Loop* c : loop->children) print_loop_depends(c, indent + 2);
}

void print_depend_info() {
  std::printf("\nDEPEND_INFO\n");
  for (const Routine& r : routines()) {
    print_unit_header(r);
    print_loop_depends(r.root, 0);
    std::printf("\n");
  }
}

}  // namespace txm::analyser
