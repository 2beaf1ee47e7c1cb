#include "expert/schemes/arc_merge.h"

#include <cstdio>
#include <iterator>

namespace txm::expert::schemes {

using namespace model;

namespace {

bool same_texts(const std::vector<Expression*>& p, const std::vector<Expression*>& q) {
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

// (coefficient, constant) of an index expression; false when it holds a
// second non-zero variable term, or a constant after a non-zero one.
bool linear_form(const Expression* e, int& coeff, int& constant) {
  coeff = 0;
  constant = 0;
  if (!e) return true;
  bool have_coeff = false;
  bool have_constant = false;
  for (const Monom& m : e->monoms) {
    if (m.var_name.empty()) {
      if (have_constant) return false;
      constant = m.coeff;
      if (m.coeff != 0) have_constant = true;
    } else if (m.coeff != 0) {
      if (have_coeff) return false;
      coeff = m.coeff;
      have_coeff = true;
    }
  }
  return true;
}

bool same_forms(const std::vector<Expression*>& p, const std::vector<Expression*>& q) {
  if (p.size() != q.size()) return false;
  for (size_t k = 0; k < p.size(); ++k) {
    int pc, pk, qc, qk;
    if (!linear_form(p[k], pc, pk) || !linear_form(q[k], qc, qk)) return false;
    if (pc != qc || pk != qk) return false;
  }
  return true;
}

using Same = bool (*)(const std::vector<Expression*>&, const std::vector<Expression*>&);

bool duplicates(const GraphArc& x, const GraphArc& y, Same same) {
  if (x.a == y.a && x.b == y.b) return same(x.expr_1, y.expr_1) && same(x.expr_2, y.expr_2);
  if (x.a == y.b && x.b == y.a) return same(x.expr_1, y.expr_2) && same(x.expr_2, y.expr_1);
  return false;
}

template <typename Merge>
void merge_lists(EraseCounter& counter, Same same, Merge merge) {
  for (ArcList& list : array_graph.arc_lists) {
    for (auto x = list.begin(); x != list.end(); ++x) {
      for (auto y = std::next(x); y != list.end();) {
        if (!duplicates(*x, *y, same)) {
          ++y;
          continue;
        }
        merge(*x, *y);
        y = list.erase(y);
        counter.count();
      }
    }
  }
}

}  // namespace

void EraseCounter::count() {
  ++erased;
  if (erased % 100000 == 0) std::printf("    erase %d\n", erased);
}

int count_list_arcs() {
  int n = 0;
  for (const ArcList& list : array_graph.arc_lists) n += static_cast<int>(list.size());
  return n;
}

void merge_equal_texts(EraseCounter& counter) {
  merge_lists(counter, same_texts, [](GraphArc& x, const GraphArc& y) {
    if (y.type < x.type) x.type = y.type;
    x.weight = x.weight + y.weight;
  });
}

void merge_equal_forms(EraseCounter& counter) {
  merge_lists(counter, same_forms, [](GraphArc& x, const GraphArc& y) { x.weight = x.weight + y.weight; });
}

void mirror_arcs() {
  // Copies go to later lists only, after the arcs already there, and are
  // never mirrored again (their other end is earlier).
  for (size_t z = 0; z < array_graph.arc_lists.size(); ++z) {
    for (const GraphArc& arc : array_graph.arc_lists[z]) {
      int pa = arc.a ? arc.a->id : -1;
      int pb = arc.b ? arc.b->id : -1;
      int p = pa == static_cast<int>(z) ? pb : pa;
      if (p > static_cast<int>(z) && static_cast<size_t>(p) < array_graph.arc_lists.size())
        array_graph.arc_lists[static_cast<size_t>(p)].push_back(arc);
    }
  }
}

}  // namespace txm::expert::schemes
