/*
 * Picks the array access a parallel nest is mapped to and writes its directive twice, as text and
 * as a row of integers. parallel_nest drives this: parallel_loop_directive finds the mapped
 * access, splits reads into shadow records and remote accesses, adds the clauses and sets parallel
 * only at its end. An array the nest's unit cannot name leaves the nest sequential, while a nest
 * with no access to map to is a fatal error. The renewals in global_shadows() are shared by the
 * nests of a version until start_version_shadows clears them.
 */
#include "expert/loops/par_directive.h"

#include <algorithm>
#include <cstdio>

#include "expert/globals.h"
#include "expert/loop_time.h"
#include "expert/loops/cp1251.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/reduction_clause.h"
#include "expert/loops/shadow_clauses.h"
#include "expert/loops/unit_names.h"
#include "model/expressions.h"
#include "model/id_index.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/text_line.h"
#include "model/units.h"
#include "model/usage_print.h"

namespace txm::expert::loops {

using namespace model;
using schemes::ParVersion;

namespace {

bool is_private(const Var* v) { return v->priv == 1; }

// Only a flag of exactly 0 counts as distributed, so an array with an empty dim_local is never a
// candidate for mapping.
bool has_distributed_dim(const Var* v) {
  for (Flag f : v->dim_local)
    if (f == 0) return true;
  return false;
}

// A dimension past the end of dim_local counts as local: no offset is asked for it, and its triple
// in the code is -1, 0, 0.
bool local_dim(const Var* v, size_t d) { return d >= v->dim_local.size() || v->dim_local[d] == 1; }

bool candidate(const VarAccess& a, int u) {
  return a.var && a.var->rank > 0 && a.var->rank >= u && has_distributed_dim(a.var) && !is_private(a.var);
}

}  // namespace

const VarAccess* find_par_access(const Loop& g, int nest_line, const OffsetFn& offset) {
  // Falls to 0 at the first array write that is neither private nor io_restrict, distributed or
  // not. It decides whether the last pass below tries writes or reads.
  int no_write = 1;
  for (const VarAccess& a : g.var_access) {
    if (a.mode != 'W' || !a.var || a.var->rank <= 0) continue;
    if (a.var->io_restrict) {
      TextLine().text("XP: Ignore write operator in loop ").number(nest_line).text(" because of io_restrict\n")
          .write();
    } else if (is_private(a.var)) {
      TextLine().text("XP: Ignore write operator in loop ").number(nest_line)
          .text(" because it is private var\n").write();
    } else {
      no_write = 0;
      break;
    }
  }
  if (no_write) TextLine().text("No write operator into array in loop ").number(g.line).ch('\n').write();
  TextLine().text("Find par_access for loop ").number(nest_line).text("  no_write=").number(no_write).ch('\n')
      .write();

  // The largest rank among the candidate writes, or among the candidate reads when no write
  // qualifies. Passed to candidate, it shuts out smaller arrays: with distributed writes to A(I)
  // and B(I,J), u is 2 and A is no longer tried.
  int u = 0;
  for (char mode : {'W', 'R'}) {
    for (const VarAccess& a : g.var_access)
      if (a.mode == mode && candidate(a, 0)) u = std::max(u, a.var->rank);
    if (u) break;
  }
  // First an access that another access of the loop reads at an offset.
  for (const VarAccess& h : g.var_access) {
    if (h.mode != 'W' || !candidate(h, u)) continue;
    for (const VarAccess& m : g.var_access) {
      if (m.mode != 'R' || m.var != h.var) continue;
      for (size_t b = 0; b < h.index.size(); ++b) {
        if (local_dim(h.var, b)) continue;
        Offset o = offset(m, h, static_cast<int>(b));
        if (!o.ok) std::printf("May be loop not parallelized\n");
        // The write is returned, not the read: a read of A(I-1) beside a write of A(I) makes A(I)
        // the mapped access. An unknown offset is only traced and the search goes on.
        if (o.ok && o.value != 0) {
          std::printf("parall full_across=");
          print_usage(h);
          std::printf("\nsrc=");
          print_usage(h);
          std::printf("\n");
          return &h;
        }
      }
    }
  }
  for (const VarAccess& h : g.var_access) {
    if (h.mode != (no_write ? 'R' : 'W') || !candidate(h, u)) continue;
    TextLine().text("try ").text(h.var->name).ch('\n').write();
    return &h;
  }
  return nullptr;
}

namespace {

int ss_fl = 0;
int ss_fl2 = 0;

// Whether some loop node holds a loop of the line.
bool nest_holds_line(int line) {
  for (const LoopNode& n : schemes::array_graph().nodes)
    if (n.is_loop)
      for (const Loop* l : n.loops)
        if (l->line == line) return true;
  return false;
}

std::string unit_name(int routine) {
  const Routine* r = find_routine(routine);
  return r ? r->name : std::string();
}

// The mapped access in the names of the nest's unit. A dimension the unit
// cannot name is "*" only where the mapping does not distribute it.
bool shown_access(const VarAccess& par, const Loop& g, std::string& text) {
  const UnitAccess shown = access_in_unit(par, &g, g.routine);
  if (!shown.var) return false;
  // A missing index is accepted in a local dimension, or where the mapped access itself has no
  // index or ":" there. In any other distributed dimension a "*" would lose the mapping, so the
  // access counts as unnamed.
  for (size_t d = 0; d < shown.index.size(); ++d)
    if (!shown.index[d] && d < par.index.size() && !local_dim(par.var, d) && par.index[d] &&
        par.index[d]->text != ":")
      return false;
  text = unit_access_text(shown, "*");
  return true;
}

}  // namespace

ParDirective parallel_loop_directive(const LoopNode& nest, const NestResult& verdict, int s,
                                     const ParLoopContext& ctx) {
  ParDirective out;
  const Loop& head = *nest.loops.front();
  const Loop& g = *nest.loops.back();
  ParVersion& v = schemes::versions()[static_cast<size_t>(main_routine())][static_cast<size_t>(s)];

  const VarAccess* par = find_par_access(g, head.line, ctx.offset);
  if (!par) fatal_error("ERROR during analyzing loops, loop " + std::to_string(g.line) + " cannot be parallel\n");
  TextLine().text("loop ").number(head.line).text("  start=").number(0).ch('\n').write();
  const int parent_line = head.parent ? head.parent->line : 0;
  TextLine().text("parent ").number(parent_line).text("   self=").number(g.line).ch('\n').write();
  if (!nest_holds_line(parent_line)) std::printf("XP err - smth wrong\n");

  // The directive names only what the nest's unit declares.
  std::string on_text;
  const bool named = shown_access(*par, g, on_text);
  std::printf("par_access_full=");
  print_usage(*par);
  std::printf("\n");
  if (!named) {
    std::printf("MUST BE par_access error\n");
    TextLine().text("loop ").number(head.line).text(" stays sequential: its unit ").text(unit_name(g.routine))
        .text(" has no name for ").text(par->var->name).ch('\n').write();
    out.reason = cp1251("массив отображения не назван в программной единице цикла: ") + par->var->name;
    return out;
  }
  TextLine().text("par_access_text=").text(on_text).ch('\n').write();

  const std::vector<LoopReduction> groups = nest_reductions(nest);
  std::vector<const VarAccess*> remote;
  const std::vector<ShadowRec> records = shadow_records(v, g, *par, ctx.offset, remote, ctx.codes);
  for (const VarAccess* r : remote) {
    RemoteDirective d;
    // One unnamed remote access is enough to give up; entries already in out.remote are then not
    // placed, since parallel_nest returns first.
    if (!parallel_remote_access(*r, nest, d, ctx.calls)) {
      TextLine().text("loop ").number(head.line).text(" stays sequential: its unit ").text(unit_name(g.routine))
          .text(" has no name for ").text(r->var->name).ch('\n').write();
      out.reason = cp1251("удаленный доступ к массиву не назван в программной единице цикла: ") + r->var->name;
      return out;
    }
    out.remote.push_back(std::move(d));
  }
  const ShadowClauses clauses = shadow_and_across(v, nest, verdict, records);
  if (clauses.unnamed)
    out.reason = cp1251("теневые грани массива не названы в программной единице цикла: ") + clauses.unnamed->name;
  // When ok is false and unnamed is null, reason stays empty and parallel_nest adds no rows.
  if (!clauses.ok) return out;

  const int loops = static_cast<int>(nest.loops.size());
  // With ACROSS at most four loops are named: a nest of five gives m = 4. The text, the loop
  // triples and the time below must all use this m.
  const int m = clauses.across_count ? std::min(loops, 4) : loops;
  out.text = "PARALLEL (";
  for (int k = 0; k < m; ++k) out.text += (k ? "," : "") + nest.loops[static_cast<size_t>(k)]->var_name;
  out.text += ") ON ";
  TextLine().text("PARALLEL MAX line=").number(g.line).ch('\n').write();
  TextLine().text("PARALLEL MAX from routine=").text(unit_name(g.routine)).ch('\n').write();
  out.text += on_text + reduction_clause(groups) + clauses.text;
  out.mapped = par;

  std::vector<int>& c = out.code.data;
  // The row holds, in order: code, reduction flag, shadow count, ACROSS count, head line, array
  // index, number of dimensions R, R triples, m, m triples, one reduction triple if any, shadow
  // entries, ACROSS entries. With R = 2, m = 2 and no reduction the shadow entries begin at
  // position 20. shadow_entries in read_coverage.cpp computes that start, so a change of layout
  // must be made there too.
  c = {schemes::DIR_PARALLEL, groups.empty() ? 0 : 1, clauses.shadow_count, clauses.across_count, head.line};
  const int idx = var_index(par->var);
  if (idx < 0) fatal_error("Cannot find var in par loop\n");
  c.push_back(idx);
  c.push_back(static_cast<int>(par->index.size()));
  // Dimensions go in from last to first. For A(I,J) in a nest I, J with both distributed, J's
  // triple 2, 1, -1 comes before I's 1, 1, -1. A local dimension, or one whose first variable
  // belongs to no loop of the nest, gets -1, 0, 0.
  for (size_t d = par->index.size(); d-- > 0;) {
    const char* name = local_dim(par->var, d) ? nullptr : expr_first_var_name(par->index[d]);
    int k = -1;
    for (int l = 0; name && l < loops && k < 0; ++l)
      if (nest.loops[static_cast<size_t>(l)]->var_name == name) k = l + 1;
    if (k > 0) c.insert(c.end(), {k, 1, -1});
    else c.insert(c.end(), {-1, 0, 0});
  }
  if (clauses.across_count) TextLine().text("PARALLEL with ACROSS m=").number(m).ch('\n').write();
  c.push_back(m);
  for (int k = 0; k < m; ++k) {
    const Loop& l = *nest.loops[static_cast<size_t>(k)];
    // A step of 0 or less means downward, and the direction picks the fallback values: 1, 10, 1
    // going up and 10, 1, -1 going down.
    const bool up = calc_expr_or(l.step, 1.0f) > 0;
    c.push_back(static_cast<int>(calc_expr_or(l.first, up ? 1.0f : 10.0f)));
    c.push_back(static_cast<int>(calc_expr_or(l.last, up ? 10.0f : 1.0f)));
    c.push_back(static_cast<int>(calc_expr_or(l.step, up ? 1.0f : -1.0f)));
  }
  // One triple stands for all the groups, in step with the flag at position 1, which is 0 or 1 and
  // not the number of groups.
  if (!groups.empty()) c.insert(c.end(), {0, 1, 4});
  c.insert(c.end(), clauses.shadow_entries.begin(), clauses.shadow_entries.end());
  c.insert(c.end(), clauses.across_entries.begin(), clauses.across_entries.end());

  // Microseconds per processor performance, in floating point.
  const int perf = current_machine() >= 0 && static_cast<size_t>(current_machine()) < machines().size()
                       ? machines()[static_cast<size_t>(current_machine())].proc_perf
                       : 0;
  // Takes the loop time of the innermost loop the directive names. A performance of 500 doubles
  // it; with no current machine perf is 0 and the time stays 0 instead of dividing by it.
  out.code.time = perf > 0 ? static_cast<float>(1000.0 / perf * calc_loop_time(nest.loops[static_cast<size_t>(m - 1)]))
                           : 0.0f;
  TextLine().text("DIR<").number(s).text("> ").text(out.text).ch('\n').write();
  out.parallel = true;
  return out;
}

bool parallel_nest(const LoopNode& nest, const NestResult& verdict, int s, std::vector<ReasonRecord>* reasons,
                   const ParLoopContext& ctx) {
  ParDirective d = parallel_loop_directive(nest, verdict, s, ctx);
  if (!d.parallel) {
    // One text row on every loop of the nest, its head first.
    for (size_t k = 0; reasons && !d.reason.empty() && k < nest.loops.size(); ++k) {
      ReasonRecord rec;
      rec.loop = nest.loops[k];
      rec.text = d.reason;
      rec.same_type_as_previous = k > 0;
      reasons->push_back(rec);
    }
    return false;
  }
  // Each remote access before the directive: merged into its clause later.
  for (const RemoteDirective& r : d.remote) {
    TextLine().text("ss_fl=").number(++ss_fl).ch('\n').write();
    TextLine().text("DIR<").number(s).text("> ").text(r.text).ch('\n').write();
    insert_directive(nest.loops.front(), main_routine(), s, r.text, r.code, r.parts);
  }
  TextLine().text("ss_fl2=").number(++ss_fl2).ch('\n').write();
  DirectiveParts parts;
  // check_read_coverage looks for this access in directive_parts() and stops with a fatal error
  // when a parallel directive has none.
  parts.mapped = d.mapped;
  insert_directive(nest.loops.front(), main_routine(), s, d.text, d.code, parts);
  return true;
}

void start_version_shadows() { global_shadows().clear(); }

}  // namespace txm::expert::loops
