/*
 * Works out the constant distance between a read and a write in one dimension. Accesses to the
 * same array are compared directly; for different arrays an arc between them tells which
 * dimensions belong together, and the constants of those two subscripts are subtracted. Arcs found
 * are kept between calls until the list of scheme arcs changes its generation. An unknown distance
 * returns 0 with ok clear, so callers must test ok before using the number.
 */
#include "expert/schemes/offsets.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "expert/schemes/arc_search.h"
#include "model/expressions.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

// Constant terms are those without a variable name, and there may be several: i + 3 - 1 gives 2.
int constant_of(const Expression* e) {
  int c = 0;
  for (const Monom& m : e->monoms)
    if (m.var_name.empty()) c += m.coeff;
  return c;
}

const Expression* at(const std::vector<Expression*>& list, int k) {
  return k >= 0 && static_cast<size_t>(k) < list.size() ? list[static_cast<size_t>(k)] : nullptr;
}

bool same_name(const char* p, const char* q) { return p && q && std::strcmp(p, q) == 0; }

// The searches over scheme_arcs of the version under work: its index and
// the arc found for each pair of nodes, the read's side first, kept until
// the list changes.
struct SchemePaths {
  unsigned long generation = 0;
  std::unique_ptr<ArcSearch> search;
  std::map<std::pair<const GraphNode*, const GraphNode*>, std::optional<GraphArc>> found;
};
SchemePaths scheme_paths;

// The returned reference stays valid until the arc list changes or forget_scheme_paths is called.
const std::optional<GraphArc>& scheme_path(const GraphNode* from, const GraphNode* to) {
  SchemePaths& s = scheme_paths;
  if (!s.search || s.generation != scheme_arcs().generation()) {
    s.search = std::make_unique<ArcSearch>(std::vector<const GraphArc*>(scheme_arcs().begin(), scheme_arcs().end()));
    s.found.clear();
    s.generation = scheme_arcs().generation();
  }
  // A failed search is kept too, as an empty value, so it is not repeated for the same pair.
  auto [it, fresh] = s.found.try_emplace(std::make_pair(from, to));
  if (fresh) {
    it->second = s.search->find(from, to);
    // A direct arc keeps its stored orientation; the read's side comes first.
    if (it->second && it->second->a != from) it->second = reversed(*it->second);
  }
  return it->second;
}

}  // namespace

void forget_scheme_paths() { scheme_paths = SchemePaths{}; }

int expr_offset(const Expression* e1, const Expression* e2, bool& ok) {
  // Terms are checked in both directions, since one alone would let the other expression carry
  // extra terms.
  if (!e1 || !e2 || e1->monoms.empty() || e2->monoms.empty() || !terms_within(e2, e1) || !terms_within(e1, e2)) {
    ok = false;
    return 0;
  }
  ok = true;
  return constant_of(e2) - constant_of(e1);
}

// With a path tying A(i,j) to B(j,i), a read A(i+1,j) and a write B(j,i-1), dimension 0 has
// variable i, which stands at position 1 of B. The result is 1 - (-1) = 2.
int get_access_offset(const GraphArc& path, const GraphArc& pair, int dim, bool& ok) {
  const char* v = expr_first_var_name(at(path.expr_1, dim));
  if (!v) {
    ok = false;  // a constant index, or a dimension the composition could not match
    return 0;
  }
  int i = -1;
  for (size_t k = 0; k < path.expr_2.size(); ++k)
    if (same_name(expr_first_var_name(path.expr_2[k]), v)) {
      i = static_cast<int>(k);
      break;
    }
  if (i < 0) {
    ok = false;  // the alignment ties this dimension to none of the other array
    return 0;
  }
  return expr_offset(at(pair.expr_2, i), at(pair.expr_1, dim), ok);
}

int find_offset(const VarAccess& read, const VarAccess& write, int dim, bool& ok) {
  ok = true;
  const Expression* r = at(read.index, dim);
  if (!read.var || !write.var || !r) {
    ok = false;  // offset unknown
    return 0;
  }
  // The read's variable must lead some subscript of the write, in any dimension; otherwise no
  // constant distance exists. A constant subscript skips this test.
  if (const char* v = expr_first_var_name(r)) {
    bool found = false;
    for (const Expression* w : write.index)
      if (w && !w->monoms.empty() && same_name(expr_first_var_name(w), v)) {
        found = true;
        break;
      }
    if (!found) {
      ok = false;
      return 0;
    }
  }
  // Writing A(i) and reading A(i-1) gives -1 - 0 = -1.
  if (read.var->name == write.var->name) return expr_offset(at(write.index, dim), r, ok);

  GraphNode* from = first_array_node(read.var);
  GraphNode* to = first_array_node(write.var);
  if (!from || !to) {
    ok = false;
    return 0;
  }
  const std::optional<GraphArc>& path = scheme_path(from, to);
  if (!path) {
    std::printf("DADED: Offset unknown - no path in tree for these nodes\n");
    ok = false;
    return 0;
  }
  // The read takes the a side because scheme_path returns the arc with the read's node first.
  GraphArc pair;
  pair.type = ARC_ORDINARY;
  pair.weight = 0.0f;
  pair.a = from;
  pair.expr_1 = read.index;
  pair.b = to;
  pair.expr_2 = write.index;
  return get_access_offset(*path, pair, dim, ok);
}

}  // namespace txm::expert::schemes
