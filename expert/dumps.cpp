/*
 * Writes the program model to stdout as text: variables, loop trees, dependences, array writes,
 * calls and array sections. The printers for the whole program go through the routines and hand
 * each root loop to a printer that recurses into the children, two columns deeper per level. With
 * a negative depth a loop printer stops after the loop itself. Many lines are put together from
 * several writes, so the order of the calls is the order of the text.
 */
#include "expert/dumps.h"

#include <cstdio>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expert/section_print.h"
#include "expert/sections.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/text_line.h"
#include "model/unit_dumps.h"
#include "model/units.h"
#include "model/usage_print.h"
#include "model/vocabulary.h"

namespace txm::expert {

using namespace model;

namespace {

// Calls per_loop with a routine's root loop and depth 0. A routine without loops still gets its
// header and the blank line.
template <typename F>
void print_units(F per_loop) {
  for (const Routine& u : routines()) {
    print_unit_header(u);
    if (u.root) per_loop(u.root, 0);
    std::printf("\n");
  }
}

// Leaves the line open: the caller adds its own details and the line break.
void print_loop_var(const Loop* loop) {
  if (loop->var)
    TextLine().text("   Line=").number(loop->line).text("   var=").text(loop->var->name).ch(' ').write();
  else
    TextLine().text("   Line=").number(loop->line).text("   ").write();
}

// The pointer belongs to the record or its variable and is valid as long as they are. The stored
// name serves records that have no variable.
const char* var_name_of(const Depend& d) { return d.var ? d.var->name.c_str() : d.var_name.c_str(); }

}  // namespace

void print_vars() {
  int counts[10] = {0};
  for (size_t i = 0; i < vars().size(); ++i) {
    const Var& v = vars()[i];
    // A rank outside 0 to 9 is left out of the totals, though the variable itself is printed.
    if (v.rank >= 0 && v.rank < 10) ++counts[v.rank];
    TextLine().number(static_cast<int>(i)).text(" addr=").number(v.assoc_group).text(" var ").number(v.routine)
        .ch('.').text(v.name).ch(' ').write();
    for (int d = 0; d < v.rank; ++d) {
      // A bound that is missing or cannot be calculated prints as -1. calc_expr has to run before
      // calculated is read, since the flag tells about that calculation.
      auto value = [&](const std::vector<Expression*>& bounds) {
        Expression* e = static_cast<size_t>(d) < bounds.size() ? bounds[static_cast<size_t>(d)] : nullptr;
        if (!e) return -1.0;
        float x = calc_expr(e);
        return e->calculated ? static_cast<double>(x) : -1.0;
      };
      TextLine().ch('(').fixed(value(v.low), 0).ch(':').fixed(value(v.hi), 0).text(") ").write();
    }
    if (v.call_restrict) std::printf("call ");
    if (v.io_restrict) std::printf("io_restrict ");
    if (v.reduction) std::printf("red ");
    if (v.priv) std::printf("priv ");
    if (v.not_write_in_loops) std::printf("not_write_in_loops ");
    std::printf("\n");
  }
  for (int r = 0; r < 10; ++r) TextLine().text("rank=").number(r).text(" count=").number(counts[r]).ch('\n')
      .write();
}

void print_loop_tree(const Loop* loop, int depth) {
  if (!loop) return;
  TextLine line;
  loop_indent_text(line, loop, depth);
  line.text("loop (");
  if (loop->first)
    loop_bounds_text(line, loop, BoundForm{});
  else
    line.parts("no_var, iter=", loop->iter);
  // What has been gathered is written first, so that the report appears after the start of this
  // loop's line.
  if (!find_routine(loop->routine)) {
    line.write();
    routine_of_loop(loop);  // reports the loop without a unit
  }
  line.text(")  ");
  if (loop->is_io) line.text("io ");
  line.parts("Line=", loop->line, "   Time=", loop->time, "   oper_inside=");
  for (int l : loop->oper_lines) line.number(l).ch(' ');
  bool first = true;
  for (const VarAccess& a : loop->var_access) {
    // The label comes with the first entry, so a loop without accesses shows no empty "usage:";
    // the dependences below do the same.
    if (first) line.text("   usage:");
    first = false;
    usage_text(line, a);
    line.ch(' ');
  }
  first = true;
  for (const Depend& d : loop->depends) {
    if (first) line.text("   dep:");
    first = false;
    switch (d.kind) {
      case DEP_OUT: line.text("OUT"); break;
      case DEP_EXIT: line.text("EXIT "); break;
      case DEP_FLOW: line.text("FLOW"); break;
      case DEP_RED: line.text("red"); break;
      case DEP_NO_PRIV: line.text("no_priv"); break;
      case DEP_PRIV: line.text("priv"); break;
      case DEP_NO_DEP: line.text("NO_DEP"); break;
      default: line.parts("dep_t=", d.kind, " "); break;
    }
    // The first switch gave the kind, this one adds the variable. A regular flow dependence on a
    // thus reads FLOWreg:('a'), and a reduction also shows its operation as a number. An exit has
    // no variable to add.
    switch (d.kind) {
      case DEP_RED: line.parts(":('", var_name_of(d), "' ", d.sub, ") "); break;
      case DEP_NO_PRIV:
      case DEP_PRIV:
      case DEP_OUT:
      case DEP_NO_DEP: line.parts(":('", var_name_of(d), "') "); break;
      case DEP_FLOW:
        if (d.sub == RED_REGULAR) line.text("reg");
        line.parts(":('", var_name_of(d), "') ");
        break;
      default: break;
    }
  }
  line.ch('\n').write();
  // print_loop_copies passes -1 to get a copy without its children.
  if (depth < 0) return;
  for (const Loop* c : loop->children) print_loop_tree(c, depth + 2);
}

void print_loop_depends(const Loop* loop, int depth) {
  if (!loop) return;
  print_loop_indent(loop, depth);
  std::printf("loop ");
  // The result is not used; the call is there for the report on a loop without a unit.
  routine_of_loop(loop);
  print_loop_var(loop);
  const auto& deps = loop->depends;
  // Per variable: the first record that keeps an OUT from being plain (a
  // reduction of it or with it as location, or its PRIV), and its reductions;
  // gathered once, so the dump is linear in the loop's records.
  std::unordered_map<const Var*, size_t> first_keeper;
  std::unordered_map<const Var*, std::vector<size_t>> reductions;
  for (size_t k = 0; k < deps.size(); ++k) {
    const Depend& o = deps[k];
    if (o.kind == DEP_RED) {
      // emplace keeps the first index for a variable and ignores later ones. With OUT a, PRIV a
      // and a reduction of a at 0, 1 and 2, the keeper of a is 1 and its reductions are {2}, so
      // the OUT prints as OUTred.
      first_keeper.emplace(o.var, k);
      first_keeper.emplace(o.loc_var, k);
      reductions[o.var].push_back(k);
    } else if (o.kind == DEP_PRIV) {
      first_keeper.emplace(o.var, k);
    }
  }
  // A flow dependence prints once per variable and kind, so a variable can still appear both as
  // FLOWreg and as FLOWno_prr.
  std::set<std::pair<int, const Var*>> flow_seen;
  for (size_t j = 0; j < deps.size(); ++j) {
    const Depend& d = deps[j];
    if (j == 0) std::printf("   depends: ");
    if (d.kind == DEP_OUT) {
      // An OUT has three outcomes. Without a keeper it prints as OUTno_prr; with reductions it
      // prints one OUTred for each; with only a PRIV, or only a use as location, it prints
      // nothing.
      auto keeper = first_keeper.find(d.var);
      if (keeper != first_keeper.end()) {
        auto reds = reductions.find(d.var);
        if (reds != reductions.end())
          for (size_t m : reds->second) {
            if (m < keeper->second) continue;
            const Depend& o = deps[m];
            TextLine().text("OUTred('").text(var_name_of(d)).text("' ").text(reduction_op_name(o.sub)).write();
            // The location variable and its dimension count make sense for MAXLOC and MINLOC
            // alone.
            if ((o.sub == RED_MAXLOC || o.sub == RED_MINLOC) && o.loc_var)
              TextLine().ch(' ').text(o.loc_var->name).ch(' ').number(o.loc_dims).write();
            std::printf(") ");
          }
      } else if (d.var) {
        TextLine().text("OUTno_prr('").text(d.var->name).text("') ").write();
      }
    }
    if (d.kind == VAR_DEP_IS && (d.sub == RED_REGULAR || d.sub == RED_NONE)) {
      if (flow_seen.insert(std::make_pair(d.sub, d.var)).second)
        std::printf(d.sub == RED_REGULAR ? "FLOWreg('%s') " : "FLOWno_prr('%s') ", var_name_of(d));
    }
    if (d.kind == DEP_EXIT) std::printf("EXIT  ");
  }
  std::printf("\n");
  if (depth < 0) return;
  for (const Loop* c : loop->children) print_loop_depends(c, depth + 2);
}

void print_depend_info() {
  std::printf("\nDEPEND_INFO\n");
  print_units([](const Loop* l, int d) { print_loop_depends(l, d); });
}

void print_loop_write_info(const Loop* loop, int depth) {
  if (!loop) return;
  // A tightly nested loop gets no line of its own, but its children are still indented two deeper.
  if (loop->tightly) {
    for (const Loop* c : loop->children) print_loop_write_info(c, depth + 2);
    return;
  }
  print_loop_indent(loop, depth);
  std::printf("loop ");
  routine_of_loop(loop);
  print_loop_var(loop);
  // The root loop is listed without its writes.
  if (loop->parent) {
    bool first = true;
    // The mode is part of the key, so an array accessed in two modes other than 'R' is named
    // twice. Scalars and plain reads are passed over before the label is printed.
    std::set<std::pair<const Var*, char>> seen;
    for (const VarAccess& a : loop->var_access) {
      if (a.var->rank == 0 || a.mode == 'R') continue;
      if (first) std::printf("   WRITE:");
      first = false;
      if (seen.insert(std::make_pair(a.var, a.mode)).second) TextLine().ch(' ').number(a.var->routine).ch('.')
          .text(a.var->name).write();
    }
  }
  std::printf("\n");
  if (depth < 0) return;
  for (const Loop* c : loop->children) print_loop_write_info(c, depth + 2);
}

void print_array_write_info() {
  std::printf("\nARRAY_WRITE_INFO\n");
  print_units([](const Loop* l, int d) { print_loop_write_info(l, d); });
}

void print_loop_calls(const Loop* loop, int depth, bool associations_built) {
  if (!loop) return;
  print_loop_indent(loop, depth);
  std::printf("loop (");
  if (loop->first) {
    print_loop_bounds(loop, BoundForm{true});
  } else {
    TextLine().text("no_var, iter=").number(loop->iter).write();
  }
  TextLine().text(")   Line=").number(loop->line).text("   oper_lines: ").write();
  for (int line : loop->oper_lines) TextLine().number(line).ch(' ').write();
  std::printf("\n");
  if (!associations_built) {
    for (const Call& c : calls()) {
      // Calls to routines that have no loop tree are not listed.
      if (!c.callee || !c.callee->root) continue;
      // A call belongs to this loop when its operator is among the loop's. The search stops at the
      // first match, giving one line per call.
      for (size_t k = 0; k < loop->oper_ids.size(); ++k)
        if (loop->oper_ids[k] == c.oper) {
          for (int b = 0; b < depth + 2; ++b) std::printf(" ");
          // oper_ids and oper_lines are read by the same index; -1 is printed when there is no
          // line for it.
          TextLine().text("call ").text(c.callee->name).text(" in line ")
              .number(k < loop->oper_lines.size() ? loop->oper_lines[k] : -1).ch('\n').write();
          break;
        }
    }
  }
  if (depth < 0) return;
  for (const Loop* c : loop->children) print_loop_calls(c, depth + 2, associations_built);
}

void print_call_tree(bool associations_built) {
  std::printf("\nCALL TREE\n");
  for (const Routine& u : routines()) {
    print_unit_header(u);
    if (u.root) print_loop_calls(u.root, 0, associations_built);
    std::printf("\n");
    // With associations built the dump ends after the first routine, and its loops carry no call
    // lines.
    if (associations_built) break;
  }
}

void print_loop_copies() {
  for (const Loop& l : loops())
    for (const Loop* c : l.copies) print_loop_tree(c, -1);
}

void print_all_loop_trees() {
  std::printf("\nLOOP TREE\n");
  print_units([](const Loop* l, int d) { print_loop_tree(l, d); });
}

namespace {

void print_sections(const char* label, const std::vector<ArraySection>& list) {
  bool first = true;
  for (const ArraySection& s : list) {
    if (first) TextLine().text(label).write();
    first = false;
    TextLine().ch(' ').text(s.var ? s.var->name.c_str() : "").ch('(').write();
    // A dimension whose bounds have the same text prints once, and one with a missing bound prints
    // as #, as in a(1:N,k,#). The comparison is of text, so equal values written differently still
    // print as a range.
    for (size_t d = 0; d < s.low.size(); ++d) {
      const Expression* lo = s.low[d];
      const Expression* hi = d < s.high.size() ? s.high[d] : nullptr;
      if (d) std::printf(",");
      if (!lo || !hi)
        std::printf("#");
      else if (lo->text == hi->text)
        TextLine().text(lo->text).write();
      else
        TextLine().text(lo->text).ch(':').text(hi->text).write();
    }
    std::printf(")");
  }
  std::printf("\n");
}

}  // namespace

void print_loop_write_sectors(const Loop* loop, int depth) {
  if (!loop) return;
  if (!loop->tightly) {
    print_loop_indent(loop, depth);
    std::printf("loop ");
    routine_of_loop(loop);
    print_loop_var(loop);
    print_sections("WRITE:", loop->writes);
    print_sections("     READ:", loop->reads);
    if (loop->parent) {
      int min_line = -1;
      bool first = true;
      const auto& siblings = loop->parent->children;
      size_t self = 0;
      while (self < siblings.size() && siblings[self] != loop) ++self;
      for (const ArraySection& w : loop->writes) {
        if (first) std::printf("WILL USE in loops ");
        first = false;
        // Starts behind the loop itself, so a reader placed earlier among the siblings is not
        // considered.
        for (size_t k = self + 1; k < siblings.size(); ++k) {
          const ArraySection* r = find_array_section(*siblings[k], w.var, 'R');
          if (r && sections_intersect(w, *r)) {
            int line = siblings[k]->line;
            TextLine().number(line).ch(' ').write();
            if (min_line < 0 || line < min_line) min_line = line;
            // One reader is enough per section. Two sections read by the same loop print its line
            // twice.
            break;
          }
        }
      }
      TextLine().text(" min=").number(min_line).ch('\n').write();
    }
  }
  if (depth < 0) return;
  for (const Loop* c : loop->children) print_loop_write_sectors(c, depth + 2);
}

void print_array_write_sectors() {
  std::printf("\nARRAY_WRITE_INFO_SECTOR\n");
  print_units([](const Loop* l, int d) { print_loop_write_sectors(l, d); });
}

}  // namespace txm::expert
