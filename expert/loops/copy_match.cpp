/*
 * Decides whether two loop subtrees are alike by walking two flat lists in step. subtree_loops
 * lists a copy parents first, so a loop's place in its list is its identity across copies, and
 * pointers into a copy are compared by that place. same_subtrees checks shape and content, while
 * expression_marks collects apart the flags that evaluation changes. Once two copies match,
 * place_of_depend and place_of_access turn a record of one into indices that also hold in the
 * other.
 */
#include "expert/loops/copy_match.h"

#include <deque>

namespace txm::expert::loops {

using namespace model;

namespace {

using Loops = std::vector<const Loop*>;

// Compares by value, with null equal to null alone. Terms are compared in order, so the same terms
// listed in another order count as different.
bool same_expr(const Expression* a, const Expression* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // The marks an evaluation leaves are compared apart (expression_marks).
  if (a->text != b->text || a->has_postfix != b->has_postfix || a->postfix != b->postfix || a->linear != b->linear ||
      a->unsaved != b->unsaved || a->monoms.size() != b->monoms.size())
    return false;
  for (size_t k = 0; k < a->monoms.size(); ++k) {
    const Monom& m = a->monoms[k];
    const Monom& n = b->monoms[k];
    if (m.coeff != n.coeff || m.var_name != n.var_name || m.var != n.var) return false;
  }
  return true;
}

// Pairs the expressions by position, so the order of indices or bounds counts.
bool same_exprs(const std::vector<Expression*>& a, const std::vector<Expression*>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (!same_expr(a[k], b[k])) return false;
  return true;
}

// A linear search; -1 tells the callers that the loop is outside the copy.
long place_in(const Loops& loops, const Loop* l) {
  for (size_t k = 0; k < loops.size(); ++k)
    if (loops[k] == l) return static_cast<long>(k);
  return -1;
}

// A loop of the copy at the same place in the other; one outside the copies
// is the same loop.
bool same_loop_ref(const Loop* a, const Loops& la, const Loop* b, const Loops& lb) {
  if (!a || !b) return a == b;
  // Two loops at place 2 of their copies are alike although their addresses differ. Place 2
  // against -1 is a mismatch: one reference stays inside its copy and the other leaves it.
  const long pa = place_in(la, a), pb = place_in(lb, b);
  if (pa >= 0 || pb >= 0) return pa == pb;
  return a == b;
}

// The access an access was copied up from: what is read of it is its
// statement and record.
bool same_origin(const VarAccess* a, const VarAccess* b) {
  if (!a || !b) return a == b;
  return a->oper == b->oper && a->id == b->id && a->var == b->var && a->mode == b->mode;
}

// The loop reference may point into the copy and goes through its place; the statement and
// variable are shared by the copies and are compared by address.
bool same_access(const VarAccess& a, const Loops& la, const VarAccess& b, const Loops& lb) {
  return a.id == b.id && a.var == b.var && a.mode == b.mode && a.oper == b.oper && same_origin(a.that, b.that) &&
         same_loop_ref(a.that_loop, la, b.that_loop, lb) && same_exprs(a.index, b.index);
}

// usages can be compared as plain numbers because same_access demands equal access ids in both
// copies.
bool same_depend(const Depend& a, const Depend& b) {
  return a.id == b.id && a.kind == b.kind && a.var_name == b.var_name && a.var == b.var && a.sub == b.sub &&
         a.dim == b.dim && a.loc_var == b.loc_var && a.loc_dims == b.loc_dims && a.usages == b.usages &&
         a.user == b.user && a.maybe == b.maybe;
}

// Sections are paired by position, so the same sections in another order do not match.
bool same_sections(const std::vector<ArraySection>& a, const std::vector<ArraySection>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].kind != b[k].kind || a[k].var != b[k].var || a[k].opers != b[k].opers || !same_exprs(a[k].low, b[k].low) ||
        !same_exprs(a[k].high, b[k].high) || !same_exprs(a[k].extra, b[k].extra))
      return false;
  return true;
}

// Not compared: what the run changes (remote_vars, parallelised), the loaded
// loops' list of copies, and the calls a copy came in by, which tell the
// copies apart only after their analyses.
bool same_fields(const Loop& a, const Loop& b) {
  // The equal list sizes required here are what lets same_subtrees index the accesses and
  // dependences of both loops with one counter.
  return a.id == b.id && a.line == b.line && a.last_line == b.last_line && a.header_oper == b.header_oper &&
         a.routine == b.routine && a.time == b.time && a.var_name == b.var_name && a.var == b.var &&
         same_expr(a.first, b.first) && same_expr(a.last, b.last) && same_expr(a.step, b.step) && a.iter == b.iter &&
         a.tightly == b.tightly && a.oper_ids == b.oper_ids && a.oper_lines == b.oper_lines && a.is_io == b.is_io &&
         a.has_io == b.has_io && a.children.size() == b.children.size() &&
         a.var_access.size() == b.var_access.size() && a.depends.size() == b.depends.size() &&
         same_sections(a.writes, b.writes) && same_sections(a.reads, b.reads);
}

}  // namespace

namespace {

bool add_subtree(const Loop* l, size_t limit, Loops& out) {
  // Tested before the loop is added, so a subtree of exactly `limit` loops passes; with a limit of
  // 3, the fourth loop fails the walk.
  if (out.size() >= limit) return false;
  out.push_back(l);
  for (const Loop* c : l->children)
    if (!add_subtree(c, limit, out)) return false;
  return true;
}

}  // namespace

// After false the list may hold part of the subtree and must not be compared; a null root gives
// false and an empty list.
bool subtree_loops(const Loop* root, size_t limit, Loops& out) {
  out.clear();
  return root && add_subtree(root, limit, out);
}

bool same_subtrees(const Loops& a, const Loops& b) {
  // Two empty lists are no match, so a missing root cannot pass for a copy.
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    const Loop& x = *a[k];
    const Loop& y = *b[k];
    // The same shape: each loop's parent at the same place (the roots' own
    // parents are outside and only their presence is read).
    if (k == 0 ? (!x.parent) != (!y.parent) : place_in(a, x.parent) != place_in(b, y.parent)) return false;
    // Has to come before the loops below, which read y's lists up to x's sizes.
    if (!same_fields(x, y)) return false;
    for (size_t i = 0; i < x.var_access.size(); ++i)
      if (!same_access(x.var_access[i], a, y.var_access[i], b)) return false;
    for (size_t i = 0; i < x.depends.size(); ++i)
      if (!same_depend(x.depends[i], y.depends[i])) return false;
  }
  return true;
}

namespace {

// An expression with two terms adds three flags. A null one adds none, which keeps the sequences
// aligned, since alike subtrees have their nulls at the same places.
void marks_of(const Expression* e, std::vector<Flag>& out) {
  if (!e) return;
  out.push_back(e->calculated);
  for (const Monom& m : e->monoms) out.push_back(m.ok);
}

void marks_of(const std::vector<Expression*>& list, std::vector<Flag>& out) {
  for (const Expression* e : list) marks_of(e, out);
}

}  // namespace

// The flags carry no names, so two results can be compared only for subtrees that same_subtrees
// accepts, and the order of the walk must be the same for both.
void expression_marks(const Loops& loops, std::vector<Flag>& out) {
  out.clear();
  for (const Loop* l : loops) {
    marks_of(l->first, out);
    marks_of(l->last, out);
    marks_of(l->step, out);
    for (const VarAccess& a : l->var_access) marks_of(a.index, out);
    for (const std::vector<ArraySection>* list : {&l->writes, &l->reads})
      for (const ArraySection& x : *list) {
        marks_of(x.low, out);
        marks_of(x.high, out);
        marks_of(x.extra, out);
      }
  }
}

namespace {

// Finds the record by address, so r must point at the element held by one of these loops and not
// at a copy of it. The member pointer selects the list to search; when nothing is found, loop and
// pos stay as they were.
template <typename Record>
bool place_of(const Loops& loops, const Record* r, const model::StableSeq<Record> Loop::*records, size_t& loop,
              size_t& pos) {
  for (size_t k = 0; k < loops.size(); ++k) {
    const model::StableSeq<Record>& list = loops[k]->*records;
    for (size_t i = 0; i < list.size(); ++i)
      if (&list[i] == r) {
        loop = k;
        pos = i;
        return true;
      }
  }
  return false;
}

}  // namespace

// The indices found can be used in the matching copy because its lists have the same sizes.
bool place_of_depend(const Loops& loops, const Depend* d, size_t& loop, size_t& pos) {
  return place_of(loops, d, &Loop::depends, loop, pos);
}

bool place_of_access(const Loops& loops, const VarAccess* a, size_t& loop, size_t& pos) {
  return place_of(loops, a, &Loop::var_access, loop, pos);
}

}  // namespace txm::expert::loops
