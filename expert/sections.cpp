/*
 * Builds, for each loop that needs them, the ranges of array elements it reads and writes, and
 * uses the written ones to spread input/output links between arrays. print_io_info drives this: it
 * builds the sections of every routine first, because propagate_io_links reads loop->writes, then
 * repeats the propagation until the number of linked variables equals the previous count, and
 * prints the result. sections_intersect compares two finished sections.
 */
#include "expert/sections.h"

#include <cstdio>
#include <deque>
#include <string>

#include "expert/section_print.h"
#include "model/expressions.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/usage_print.h"

namespace txm::expert {

using namespace model;

namespace {

constexpr size_t kMaxSectionDims = 6;

// Bounds made for sections live as long as the sections.
std::deque<Expression> section_exprs;

// The last ":" in the expression list is taken, and null comes back when there is none. Its
// address also serves as the mark of a whole range.
Expression* whole_range() {
  Expression* colon = nullptr;
  for (Expression& e : expressions())
    if (e.text == ":") colon = &e;
  return colon;
}

Expression* substituted(Expression* bound, const Var* var, Expression* by) {
  // A deque leaves its elements in place when it grows at the end, so bounds handed out earlier
  // stay valid.
  section_exprs.emplace_back();
  Expression& r = section_exprs.back();
  std::string text;
  subst_var_in_expr(text, r, *bound, var, *by);
  return &r;
}

void build_sections_of_mode(Loop* loop, char mode, Expression* colon) {
  auto& acc = loop->var_access;
  auto& out = mode == 'W' ? loop->writes : loop->reads;
  for (size_t xi = 0; xi < acc.size(); ++xi) {
    const VarAccess& x = acc[xi];
    if (x.var->rank == 0 || x.mode != mode) continue;
    // Each variable gets one section per mode, made at its first access; the loop over acc below
    // gathers the later accesses into it.
    bool earlier = false;
    for (size_t k = 0; k < xi; ++k) earlier = earlier || (acc[k].var == x.var && acc[k].mode == mode);
    if (earlier) continue;

    ArraySection s;
    s.kind = -1;
    s.var = x.var;
    Expression* lo[kMaxSectionDims] = {};
    Expression* hi[kMaxSectionDims] = {};
    bool open[kMaxSectionDims] = {true, true, true, true, true, true};
    for (const VarAccess& y : acc) {
      if (y.var != x.var || y.mode != mode) continue;
      s.opers.push_back(y.oper);
      for (size_t d = 0; d < y.index.size() && d < kMaxSectionDims; ++d) {
        Expression* idx = y.index[d];
        if (!open[d]) continue;
        if (!lo[d]) {
          lo[d] = hi[d] = idx;
          continue;
        }
        Flag dec1 = 0, dec2 = 0;
        if (expr_greater(lo[d], idx, dec1)) lo[d] = idx;
        if (dec1 && expr_greater(idx, hi[d], dec2)) hi[d] = idx;
        if (!dec1 || !dec2) open[d] = false;
      }
    }
    bool bounded = loop->first && loop->last && loop->step;
    for (size_t d = 0; d < x.index.size() && d < kMaxSectionDims; ++d) {
      if (!lo[d] || !hi[d] || !open[d] || !bounded || lo[d] == colon || hi[d] == colon) {
        s.low.push_back(colon);
        s.high.push_back(colon);
      } else if (calc_expr_or(loop->step, 1.0f) > 0) {
        s.low.push_back(substituted(lo[d], loop->var, loop->first));
        s.high.push_back(substituted(hi[d], loop->var, loop->last));
      } else {
        s.low.push_back(substituted(lo[d], loop->var, loop->last));
        s.high.push_back(substituted(hi[d], loop->var, loop->first));
      }
      s.extra.push_back(nullptr);
    }
    out.push_back(s);
  }
}

}  // namespace

// Sections are appended without clearing the lists, so a second run over the same tree adds them
// again. A loop without a parent or marked tightly gets none itself, but its children are still
// visited.
void build_array_sections(Loop* loop) {
  Expression* colon = whole_range();
  if (!colon) std::printf("xp - smth wrong\n");
  if (!loop) return;
  if (!loop->tightly && loop->parent) {
    build_sections_of_mode(loop, 'W', colon);
    build_sections_of_mode(loop, 'R', colon);
  }
  for (Loop* c : loop->children) build_array_sections(c);
}

// False needs one dimension that is decidedly apart: 1:5 and 6:9 are, since 6 > 5, while 1:5 and
// 5:9 meet. Undecided comparisons count as meeting, and so does rank 0.
bool sections_intersect(const ArraySection& s1, const ArraySection& s2) {
  std::printf("inter ");
  print_array_section(&s1);
  std::printf("  ");
  print_array_section(&s2);
  int rank = s1.var ? s1.var->rank : 0;
  for (int di = 0; di < rank; ++di) {
    size_t d = static_cast<size_t>(di);
    auto bound = [d](const std::vector<Expression*>& list) { return d < list.size() ? list[d] : nullptr; };
    Expression* l1 = bound(s1.low);
    Expression* h1 = bound(s1.high);
    Expression* l2 = bound(s2.low);
    Expression* h2 = bound(s2.high);
    if (!l1 || !h1 || !l2 || !h2) fatal_error("error\n");
    Flag dec = 0;
    bool gt = expr_greater(l1, h2, dec);
    if (dec && gt) {
      std::printf("   false\n");
      return false;
    }
    gt = expr_greater(l2, h1, dec);
    if (dec && gt) {
      std::printf("   false\n");
      return false;
    }
  }
  std::printf("   true\n");
  return true;
}

void propagate_io_links(Loop* loop, const std::vector<Var*>& seen) {
  if (!loop) return;
  const ArraySection* from = nullptr;
  for (const ArraySection& s : loop->writes) {
    for (const Var* v : seen)
      if (v == s.var) from = &s;
    if (from) break;
  }
  if (from) {
    Var* a = from->var;
    for (ArraySection& s : loop->writes) {
      Var* b = s.var;
      // Restricted or already linked arrays are left alone, which also keeps the source from
      // linking to itself.
      if (b->io_restrict || !b->io_links.empty()) continue;
      int_list_add_unique(b->io_links, a);
      for (Var* link : a->io_links) int_list_add_unique(b->io_links, link);
      // The loop's own line comes first, in step with the direct link at the front of io_links;
      // the source's lines follow.
      b->io_lines.push_back(loop->line);
      for (int line : a->io_lines) b->io_lines.push_back(line);
    }
  }
  for (Loop* c : loop->children) propagate_io_links(c, seen);
}

void print_io_info() {
  for (Routine& u : routines()) build_array_sections(u.root);
  std::vector<Var*> seen;
  for (Var& v : vars())
    if (v.io_restrict) seen.push_back(&v);
  std::printf("IO_INFO\nseen=");
  for (const Var* v : seen) std::printf(" %d.%s", v->routine, v->name.c_str());
  std::printf("\n");
  for (Routine& u : routines()) propagate_io_links(u.root, seen);
  size_t previous = seen.size();
  for (;;) {
    seen.clear();
    // From here seen holds linked arrays, not restricted ones. Links are only added, so the count
    // is bounded by the number of variables and the loop ends.
    for (Var& v : vars())
      if (!v.io_links.empty()) seen.push_back(&v);
    std::printf("seen=");
    for (const Var* v : seen) std::printf(" %d.%s ", v->routine, v->name.c_str());
    std::printf("\n");
    if (seen.size() == previous) break;
    previous = seen.size();
    for (Routine& u : routines()) propagate_io_links(u.root, seen);
  }
  for (const Var& v : vars()) {
    if (v.rank == 0) continue;
    std::printf("%d.%s ", v.routine, v.name.c_str());
    std::printf(v.io_restrict ? "io_restrict " : "            ");
    size_t k = 0;
    // Links and lines are paired by position; a link without a line shows -1, and surplus lines
    // follow alone.
    for (; k < v.io_links.size(); ++k)
      std::printf(" %d %d.%s  ", k < v.io_lines.size() ? v.io_lines[k] : -1, v.io_links[k]->routine,
                  v.io_links[k]->name.c_str());
    for (; k < v.io_lines.size(); ++k) std::printf(" %d", v.io_lines[k]);
    std::printf("\n");
  }
}

}  // namespace txm::expert
