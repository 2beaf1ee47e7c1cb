/*
 * Decides whether one loop nest can run in parallel under the current version's distribution, and
 * records why not. test_nest builds a Tests object whose run method goes through the checks in a
 * fixed order: I/O and exits, calls and unreadable accesses, dependences, then the writes or,
 * without an array write, the reads. They share the result r, and a check runs only while the
 * earlier ones have left the nest undecided. Last, loop_flags looks for the nest's loop variables
 * in the indexes, which is what turns an undecided nest into a parallel one.
 */
#include "expert/loops/nest_tests.h"

#include <cstdio>

#include "expert/loops/version_offset.h"
#include "model/expressions.h"
#include "model/text_line.h"
#include "model/usage_print.h"

namespace txm::expert::loops {

using namespace model;

namespace {

// A dimension the version does not distribute, or one beyond the variable's
// flags (an access with more indexes than its array's rank), counts as local.
Flag local_dim(const Var* v, size_t d) { return v && d < v->dim_local.size() ? v->dim_local[d] : 1; }

bool is_array(const VarAccess& a) { return a.var && a.var->rank >= 1; }

// A DEP_PRIV record of the variable is enough in either case; a known reduction counts only when
// red_or_priv is set.
bool has_depend(const Loop& l, const Var* v, bool red_or_priv) {
  for (const Depend& d : l.depends) {
    if (d.var != v) continue;
    if (d.kind == DEP_PRIV || (red_or_priv && is_known_reduction(d))) return true;
  }
  return false;
}

// The location variable of a MAXLOC or MINLOC of the loop: the reduction
// carries it as it carries the value.
bool is_reduction_location(const Loop& l, const Var* v) {
  for (const Depend& d : l.depends)
    if (is_known_reduction(d) && (d.sub == RED_MAXLOC || d.sub == RED_MINLOC) && d.loc_var == v) return true;
  return false;
}

void print_access(const char* before, const VarAccess& a, const char* after) {
  TextLine().text(before).write();
  print_usage(a);
  TextLine().text(after).write();
}

// REASON_NO_INDEX in r.reason doubles as "nothing decided yet". It also stays as the final answer
// when no linear index holds a variable of the nest.
struct Tests {
  const LoopNode& nest;
  const NestContext& ctx;
  const Loop& g;
  int last;
  NestResult r;
  // Needed because a nest can be refused with REASON_NO_INDEX itself; without this flag open()
  // would take such a nest for undecided and go on testing.
  bool blocked = false;  // a fault of soundness decided the nest

  // g is the innermost loop and last its index in the nest, so the nest must hold at least one
  // loop; test_nest returns before this for an empty one.
  Tests(const LoopNode& n, const NestContext& c)
      : nest(n), ctx(c), g(*n.loops.back()), last(static_cast<int>(n.loops.size()) - 1) {}

  bool open() const { return r.reason == REASON_NO_INDEX && !blocked; }
  void block(int reason) {
    r.reason = reason;
    blocked = true;
  }

  void io() {
    if (g.is_io != 1) return;
    std::printf(" io restrict\n");
    r.reason = REASON_IO;
  }

  // Reads the innermost loop's list only, and leaves the reason alone when it has no DEP_EXIT
  // record.
  void exit_depend() {
    for (const Depend& d : g.depends)
      if (d.kind == DEP_EXIT) r.reason = REASON_EXIT;
  }

  // A call lets its nest through only when what it does is all in the
  // merged tree; its own arguments then take no part in the tests. Any
  // other access that the analysis cannot read (a use in an unread
  // statement) is excused by nothing.
  void calls_and_unreadable_accesses() {
    std::vector<std::string> loop_vars;
    for (const Loop* l : nest.loops) loop_vars.push_back(l->var_name);
    // The verdict covers the head's whole subtree, so a call in a loop below the nest counts too.
    // When it reports a gap, its chain must not be empty, since the front is read for the trace.
    CallVerdict v = ctx.calls->in_subtree(*nest.loops.front(), loop_vars);
    if (v.gap != CallGap::none) {
      TextLine().text("call effect not merged: ")
          .text(v.chain.front()->callee ? v.chain.front()->callee->name.c_str() : "").ch('\n').write();
      r.call = v;
      r.usage_loop = last;
      block(REASON_CALL);
      return;
    }
    for (const Loop* l : nest.loops)
      for (const VarAccess& a : l->var_access) {
        // Modes other than W and R are the unreadable ones. An argument of a merged call is let
        // through, because the call itself was accepted above.
        if (a.mode == 'W' || a.mode == 'R' || ctx.calls->merged_argument(a)) continue;
        print_access("unreadable access ", a, "\n");
        r.usage_loop = last;
        r.unreadable = &a;
        block(REASON_NO_INDEX);
        return;
      }
  }

  // Every dependence carried by any loop of the nest, the innermost first.
  void depends() {
    TextLine().parts("  check depends.. size=", static_cast<int>(g.depends.size()), " \n").write();
    // The first dependence that is carried and not excused ends the search, and usage_loop tells
    // which loop it belongs to. In a nest I, J whose only such dependence is in I's list, J (k =
    // 1) passes and I (k = 0) decides.
    for (int k = last; k >= 0 && open(); --k) {
      const Loop& l = *nest.loops[static_cast<size_t>(k)];
      // Position of the dependence in the loop's list, used only in the trace; each path that goes
      // on to the next dependence has to advance it.
      int p = 0;
      for (const Depend& d : l.depends) {
        if (!d.var) {
          std::printf("depend var==NULL\n");
          // Without a variable no excuse can be looked up, so a carried dependence of this kind
          // refuses the nest, while one that is not carried is passed over.
          if (is_carried(d)) {
            r.usage_loop = k;
            r.dep = &d;
            find_dep_usages(l, d, r.usage_count, r.first_usage, r.second_usage);
            block(REASON_NO_INDEX);
            return;
          }
          ++p;
          continue;
        }
        TextLine().parts("var ", d.var->name.c_str(), "   priv=", static_cast<int>(d.var->priv), "\n").write();
        ExcuseVerdict v = excuse_of(l, d, ctx.excuse);
        if (v.by == Excuse::not_carried) {
          ++p;
          continue;
        }
        TextLine()
            .parts("  dep_typ=", d.kind, ", VAR_DEP_IS=", static_cast<int>(VAR_DEP_IS), "  OUT=", static_cast<int>(DEP_OUT))
            .parts("  priv=", static_cast<int>(d.var->priv), "  var=", d.var->name.c_str(), "\n")
            .write();
        if (v.by != Excuse::none) {
          // An excused dependence does not stop the nest, but it is kept with its loop and
          // verdict. The entry points into the loop's own list, so that list must not change while
          // the result is in use.
          r.excused.push_back({&l, &d, v});
          ++p;
          continue;
        }
        TextLine().parts("p=", p, "\n").write();
        const int line = nest.loops.front()->line;
        // An output dependence also gets the positions of its usages; any other kind is reported
        // by its record and loop alone.
        if (d.kind == DEP_OUT) {
          TextLine().text("loop ").number(line)
              .text(" cannot be paralleled using current variant-distr (write offset)\n").write();
          TextLine().text("depend var=").number(d.var->routine).ch('.').text(d.var->name).text(" dim=")
              .number(d.dim).ch('\n').write();
          r.usage_loop = k;
          r.dep = &d;
          find_dep_usages(l, d, r.usage_count, r.first_usage, r.second_usage);
          TextLine().text("  save ").number(r.usage_count).text("   ").number(r.first_usage).ch(' ')
              .number(r.second_usage).ch('\n').write();
          r.reason = REASON_OUTPUT;
        } else {
          TextLine()
              .parts("loop ", line, " cannot be paralleled using current variant-distr (across offset)\n")
              .parts("depend var=", d.var->routine, ".", d.var->name.c_str(), " dim=", d.dim, "\n")
              .write();
          r.usage_loop = k;
          r.dep = &d;
          r.reason = REASON_DEPENDENCE;
        }
        return;
      }
    }
  }

  // Picks the write the later tests measure against: the first one in the innermost loop to an
  // array with priv 0. Null sends the nest to without_write instead of with_write.
  const VarAccess* first_write() {
    for (const VarAccess& a : g.var_access)
      if (a.mode == 'W' && is_array(a) && a.var->priv == 0) return &a;
    return nullptr;
  }

  // Compares addresses, not contents, so the access must be an element of this very list. One that
  // is not found gives 0, the same as the first element.
  static int position_in(const Loop& l, const VarAccess* a) {
    int i = 0;
    for (const VarAccess& b : l.var_access) {
      if (&b == a) return i;
      ++i;
    }
    return 0;
  }
  int position(const VarAccess* a) const { return position_in(g, a); }

  void io_lines(const VarAccess* h) {
    if (!h) return;
    print_access("write_access= ", *h, "\n");
    // Only the variable of the first write is looked at here, and an empty io_lines leaves the
    // nest undecided.
    if (h->var->io_lines.empty()) return;
    r.reason = REASON_IO_LINES;
    r.write_pos = position(h);
  }

  void no_priv() {
    for (const Depend& d : g.depends) {
      // The record alone refuses nothing; the innermost loop must also write the variable.
      if (d.kind != DEP_NO_PRIV) continue;
      for (const VarAccess& a : g.var_access) {
        if (a.mode != 'W' || a.var != d.var || !a.var) continue;
        TextLine().text("Non-private write-var ").text(a.var->name).ch('\n').write();
        r.reason = REASON_NO_PRIV;
        // Keeps the first such dependence in the result, while the outer loop goes on and traces
        // the later ones.
        if (!r.dep) r.dep = &d;
        break;
      }
    }
  }

  void with_write(const VarAccess& h) {
    const int line = nest.loops.front()->line;
    bool any_distributed = false;
    for (size_t b = 0; b < h.index.size(); ++b) any_distributed = any_distributed || local_dim(h.var, b) == 0;
    // With no distributed dimension the write gives no processor to place an iteration on. A write
    // to A(I,J) with dim_local {1, 1} ends here; with {0, 1} it goes on to the offsets.
    if (!any_distributed) {
      TextLine().text("loop ").number(line).text(" cannot be paralleled using current variant-distr\n").write();
      r.reason = REASON_UNDISTRIBUTED_WRITE;
      r.usage_count = 1;
      r.first_usage = position(&h);
      r.usage_loop = last;
      return;
    }
    // Each other array write is measured against the first one, in the first one's distributed
    // dimensions only. A known offset of 0 passes; an offset of 1, or one that cannot be computed,
    // refuses the nest and records the positions of both writes.
    for (const VarAccess& e : g.var_access) {
      // The first write lies at no offset from itself, whatever its index.
      if (&e == &h || e.mode != 'W' || !is_array(e) || e.var->reduction == 1) continue;
      for (size_t b = 0; b < h.index.size(); ++b) {
        if (local_dim(h.var, b) == 1) continue;
        Offset o = ctx.offset(h, e, static_cast<int>(b));
        if (o.ok && o.value == 0) continue;
        r.usage_count = 2;
        r.first_usage = position(&h);
        r.second_usage = position(&e);
        r.usage_loop = last;
        TextLine().text("loop ").number(line)
            .text(" cannot be paralleled using current variant-distr (write offset)\n").write();
        print_access("  usage ", e, "\n");
        r.reason = REASON_WRITE_OFFSET;
        return;
      }
    }
    for (size_t b = 0; b < h.index.size(); ++b) {
      // A distributed dimension written as a whole with ":" has no loop variable in it that could
      // spread the iterations. A null index is passed over before its text is read.
      if (local_dim(h.var, b) != 0 || !h.index[b] || h.index[b]->text != ":") continue;
      TextLine().text(" failed dim=").number(static_cast<int>(b)).ch('\n').write();
      r.reason = REASON_WHOLE_DIM;
      return;
    }
  }

  void without_write() {
    std::printf("No write operator to array\n");
    // Tells loop_flags to let the reads decide, as there is no array write to go by.
    r.no_write = 1;
    for (const VarAccess& a : g.var_access) {
      // An array write with priv 0 would have been found by first_write, so what is left here is a
      // scalar. It refuses the nest unless a private or reduction record covers it or it is a
      // reduction's location variable.
      if (a.mode != 'W' || !a.var || a.var->priv != 0 || has_depend(g, a.var, true) || is_reduction_location(g, a.var))
        continue;
      TextLine().text("Was write access to non-private and non-red var ").text(a.var->name).ch('\n').write();
      r.reason = REASON_UNDISTRIBUTED_WRITE;
      // A count of 0 sets this case apart from with_write, which gives the same reason with a
      // count of 1; the position goes to scalar_write instead.
      r.usage_count = 0;
      r.scalar_write = position(&a);
      return;
    }
    const int line = nest.loops.front()->line;
    // Goes from the outermost loop inwards. The first loop that fails sets the reason; later loops
    // still run for their trace lines but cannot replace it.
    for (size_t k = 0; k < nest.loops.size(); ++k) {
      const Loop* c = nest.loops[k];
      const VarAccess* distributed_read = nullptr;
      const VarAccess* first_read = nullptr;
      bool any_read = false;
      for (const VarAccess& a : c->var_access) {
        if (a.mode != 'R' || !is_array(a) || a.var->priv != 0) continue;
        any_read = true;
        if (!first_read) first_read = &a;
        // One distributed dimension in one read is enough for the loop, and the first such read is
        // the one traced below.
        for (size_t b = 0; b < a.index.size() && !distributed_read; ++b)
          if (local_dim(a.var, b) == 0) distributed_read = &a;
      }
      if (!any_read) {
        if (r.reason == REASON_NO_INDEX) r.reason = REASON_NO_READS;
        continue;
      }
      if (!distributed_read) {
        TextLine().text("loop ").number(line)
            .text(" cannot be paralleled using current variant-distr (on read)\n").write();
        if (r.reason == REASON_NO_INDEX) {
          r.reason = REASON_UNDISTRIBUTED_READS;
          // The text names the first of the reads.
          r.usage_count = 1;
          r.usage_loop = static_cast<int>(k);
          r.first_usage = position_in(*c, first_read);
        }
        continue;
      }
      // Once an outer loop has failed, inner loops with a distributed read add no note.
      if (r.reason != REASON_NO_INDEX) continue;
      print_access("par on ", *distributed_read, "\n");
      read_note(*c);
    }
  }

  // The first access of g with an undistributed dimension indexed by c's
  // variable.
  void read_note(const Loop& c) {
    if (c.var_name.empty()) return;
    for (const VarAccess& p : g.var_access) {
      for (size_t d = 0; d < p.index.size(); ++d) {
        // local_dim answers 1 for a null variable, so the second check is what keeps such an
        // access out of the notes.
        if (local_dim(p.var, d) != 1 || !p.var) continue;
        const char* n = expr_first_var_name(p.index[d]);
        TextLine().text("res=1 ").text(n ? n : "").ch(' ').text(c.var_name).ch('\n').write();
        // Only the first variable name of the index is compared, and the first match ends the
        // search, so a loop gets at most one note.
        if (n && c.var_name == n) {
          r.read_notes.push_back({&c, static_cast<int>(d), p.var});
          return;
        }
      }
    }
  }

  void io_restrict() {
    for (const VarAccess& a : g.var_access) {
      if (!a.var || a.var->priv == 1 || a.mode != 'W' || !a.var->io_restrict) continue;
      // A reduction's location variable is exempt, as in without_write, because the reduction
      // carries it.
      if (is_reduction_location(g, a.var)) continue;
      r.reason = REASON_IO_RESTRICT;
      r.write_pos = position(&a);
      return;
    }
  }

  void loop_flags() {
    r.flags.assign(nest.loops.size(), -1);
    for (size_t i = 0; i < nest.loops.size(); ++i) {
      const Loop& li = *nest.loops[i];
      TextLine().text(li.var_name).ch(' ').write();
      TextLine().text("var_access.size = ").number(static_cast<int>(g.var_access.size())).ch('\n').write();
      if (li.var_name.empty()) continue;
      for (const VarAccess& k : g.var_access) {
        for (size_t l = 0; l < k.index.size(); ++l) {
          const Expression* e = k.index[l];
          if (!e || !e->linear) continue;
          for (const Monom& m : e->monoms) {
            if (m.var_name != li.var_name) continue;
            // A linear index with the loop's variable in any access of the innermost loop is
            // enough to call the nest parallel; only the flags below are limited to deciding
            // accesses.
            r.reason = REASON_NONE;
            const bool deciding = (k.mode == 'W' && !r.no_write) || (k.mode == 'R' && r.no_write);
            if (!deciding) continue;
            // Raises only from -1, so a 1 set by an earlier access is not lowered again.
            if (r.flags[i] == -1) r.flags[i] = 0;
            if (k.var && !k.var->dim_local.empty() && local_dim(k.var, l) == 0) r.flags[i] = 1;
          }
        }
      }
    }
  }

  void one_processor() {
    // Goes on only when each flag is 0: {0, 0} becomes REASON_ONE_PROCESSOR, while {1, 0} and {0,
    // -1} leave the nest parallel.
    for (std::int8_t f : r.flags)
      if (f != 0) return;
    r.reason = REASON_ONE_PROCESSOR;
    bool recorded = false;
    for (auto k = g.var_access.begin(); k != g.var_access.end(); ++k) {
      if (k->mode == 'R' || !is_array(*k)) continue;
      print_access("try ", *k, "\n");
      for (size_t d = 0; d < k->index.size(); ++d) {
        const VarAccess* stop = nullptr;
        // Starting after k compares each pair of accesses once, and stops at the first that is not
        // at a known offset of 0.
        for (auto m = std::next(k); m != g.var_access.end(); ++m) {
          if (m->mode == 'R' || !is_array(*m)) continue;
          Offset o = ctx.offset(*k, *m, static_cast<int>(d));
          print_access("get access offset ", *k, "  ");
          print_access("", *m, "");
          TextLine().text("  dim=").number(static_cast<int>(d)).text("  can=").number(o.ok ? 1 : 0).text(" m=")
              .number(o.value).text(" \n").write();
          if (!o.ok || o.value != 0) {
            stop = &*m;
            break;
          }
        }
        // Local dimensions are measured and traced too, but only a distributed one can change the
        // reason to REASON_TWO_WRITES.
        if (!stop || local_dim(k->var, d) != 0) continue;
        print_access("\nreason 16 ", *k, "  ");
        print_access("", *stop, "");
        TextLine().text("  can=").number(0).text("  m=").number(0).ch('\n').write();
        r.reason = REASON_TWO_WRITES;
        // The search goes on after a hit for the sake of the trace, and the result keeps the first
        // pair.
        if (!recorded) {
          r.usage_count = 2;
          r.first_usage = position(&*k);
          r.second_usage = position(stop);
          r.usage_loop = last;
          recorded = true;
        }
      }
    }
  }

  // The order sets which reason is reported when several apply, since the first check to decide
  // shuts out the rest. loop_flags has to come last: it overwrites the reason with REASON_NONE,
  // which would wipe out an earlier refusal.
  void run() {
    TextLine().text("check loop ").number(nest.loops.front()->line).ch(' ').write();
    TextLine().text("last=").number(last).text("   line=").number(g.line).text("   is_io=").number(g.is_io)
        .ch('\n').write();
    if (open()) io();
    if (open()) exit_depend();
    if (open()) calls_and_unreadable_accesses();
    if (open()) depends();
    const VarAccess* h = nullptr;
    if (open()) {
      h = first_write();
      io_lines(h);
    }
    if (open()) no_priv();
    if (!open()) return;
    if (h)
      with_write(*h);
    else
      without_write();
    if (open()) io_restrict();
    if (!open()) return;
    loop_flags();
    if (r.reason == REASON_NONE) one_processor();
  }
};

}  // namespace

// Has the form in which the tests call ctx.offset. The value counts only when ok is set; the
// callers treat an offset that is not ok like one that is not 0.
Offset nest_offset(const VarAccess& read, const VarAccess& write, int dim) {
  Offset o;
  o.value = loops::version_offset(read, write, dim, o.ok);
  return o;
}

// The count is the full number of usages, but only the first two are located. With usages {7, 9}
// and accesses whose ids are 5, 7, 9, it gives count 2, first 1 and second 2. An id that is not in
// the loop's list leaves the caller's value as it was.
void find_dep_usages(const Loop& loop, const Depend& dep, int& count, int& first, int& second) {
  count = static_cast<int>(dep.usages.size());
  auto position_of = [&](int id, int& pos) {
    int i = 0;
    for (const VarAccess& a : loop.var_access) {
      if (a.id == id) {
        pos = i;
        return;
      }
      ++i;
    }
  };
  if (count >= 1) position_of(dep.usages[0], first);
  if (count >= 2) position_of(dep.usages[1], second);
}

NestResult test_nest(const LoopNode& nest, const NestContext& ctx) {
  // An empty nest gets a default result, since Tests takes the last loop when it is built.
  if (nest.loops.empty()) return NestResult();
  Tests t(nest, ctx);
  t.run();
  return t.r;
}

}  // namespace txm::expert::loops
