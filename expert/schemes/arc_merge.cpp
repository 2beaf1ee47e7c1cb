/*
 * Reduces duplicate arcs by two different notions of equality and then makes arcs visible from
 * both ends. TextMerge works on staged arcs as they arrive, using a hash table keyed by node pair
 * and index text ids, while merge_equal_forms works on the finished lists and compares only
 * coefficients and constants. mirror_arcs has to come after merge_equal_forms, whose key leaves
 * out the earlier node and so needs lists whose arcs share it.
 */
#include "expert/schemes/arc_merge.h"

#include <array>
#include <cstdio>
#include <functional>

namespace txm::expert::schemes {

using namespace model;

namespace {

size_t combine(size_t h, long long v) { return h ^ (std::hash<long long>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

}  // namespace

// For 2*i+3 this yields (2, 3), and i+j fails. Terms with coefficient 0 are ignored, and a null
// expression counts as (0, 0). The outputs may be partly set on failure, so check the result
// first.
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

namespace {

// The forms of both ends, the end at the earlier node first, with that
// node's position; false when an index has no single form (no duplicate).
using FormKey = std::array<int, 1 + 2 * 2>;
struct FormKeyHash {
  size_t operator()(const FormKey& k) const {
    size_t h = 0;
    for (int v : k) h = combine(h, v);
    return h;
  }
};

bool form_key(const GraphArc& arc, FormKey& key) {
  // A missing end is treated as the later one and enters the key as -1.
  const bool ab = !arc.b || (arc.a && arc.a->id <= arc.b->id);
  const GraphNode* hi = ab ? arc.b : arc.a;
  const std::vector<Expression*>& lo_side = ab ? arc.expr_1 : arc.expr_2;
  const std::vector<Expression*>& hi_side = ab ? arc.expr_2 : arc.expr_1;
  if (lo_side.size() != 1 || hi_side.size() != 1) return false;  // the construction gives one index a side
  key[0] = hi ? hi->id : -1;
  return linear_form(lo_side[0], key[1], key[2]) && linear_form(hi_side[0], key[3], key[4]);
}

}  // namespace

void EraseCounter::count() {
  ++erased;
  if (erased % 100000 == 0) std::printf("    erase %d\n", erased);
}

void EraseCounter::count(int n) {
  // Starts at the next multiple above erased: from 250000 with n = 100000 it prints 300000 only,
  // as single counts would.
  for (int next = (erased / 100000 + 1) * 100000; next <= erased + n; next += 100000)
    std::printf("    erase %d\n", next);
  erased += n;
}

void TextMerge::grow() {
  std::vector<Entry> old(first_.empty() ? 1024 : 2 * first_.size());
  old.swap(first_);
  for (const Entry& e : old)
    if (e.at >= 0) find(e.key) = e;
}

// The id is looked up by address first, then by text, so distinct expressions with equal text
// share one. A text changed after its first lookup is not noticed.
int TextMerge::text_id(const Expression* e) {
  auto [at, fresh] = text_of_.try_emplace(e, 0);
  if (fresh) at->second = texts_.try_emplace(e->text, static_cast<int>(texts_.size())).first->second;
  return at->second;
}

int TextMerge::add_index(const StagedArc& arc, int text_1, int text_2) {
  const bool ab = arc.a <= arc.b;
  Key key{ab ? arc.a : arc.b, ab ? arc.b : arc.a, ab ? text_1 : text_2, ab ? text_2 : text_1};
  // Growing before the lookup keeps the table at most half full, so find always meets an empty
  // entry. It also creates the first table, and it must precede taking the reference, which
  // growing would invalidate.
  if (2 * (keys_ + 1) > first_.size()) grow();
  Entry& at = find(key);
  if (at.at < 0) {
    at.key = key;
    at.at = static_cast<int>(arcs_.size());
    ++keys_;
    arcs_.push_back(arc);
    return at.at;
  }
  StagedArc& x = arcs_[static_cast<size_t>(at.at)];
  if (arc.type < x.type) x.type = arc.type;
  x.weight = x.weight + arc.weight;
  x.count += arc.count;
  return at.at;
}

void TextMerge::close() {
  first_ = {};
  keys_ = 0;
  text_of_ = {};
  texts_ = {};
}

int count_list_arcs() {
  int n = 0;
  for (const ArcList& list : array_graph().arc_lists) n += static_cast<int>(list.size());
  return n;
}

void merge_equal_forms(EraseCounter& counter) {
  std::unordered_map<FormKey, GraphArc*, FormKeyHash> first;
  for (ArcList& list : array_graph().arc_lists) {
    first.clear();
    for (auto y = list.begin(); y != list.end();) {
      FormKey key;
      if (!form_key(*y, key)) {
        ++y;
        continue;
      }
      // The map keeps addresses of arcs earlier in the same list, so erasing y must not move
      // those.
      auto [at, fresh] = first.try_emplace(key, &*y);
      if (fresh) {
        ++y;
        continue;
      }
      at->second->weight = at->second->weight + y->weight;
      y = list.erase(y);
      counter.count();
    }
  }
}

void mirror_arcs() {
  // Copies go to later lists only, after the arcs already there, and are
  // never mirrored again (their other end is earlier).
  for (size_t z = 0; z < array_graph().arc_lists.size(); ++z) {
    for (const GraphArc& arc : array_graph().arc_lists[z]) {
      int pa = arc.a ? arc.a->id : -1;
      int pb = arc.b ? arc.b->id : -1;
      // An arc between 2 and 5 is copied from list 2 to list 5. At list 5, p is 2 and nothing
      // happens; self-arcs and arcs with a missing end are not copied either.
      int p = pa == static_cast<int>(z) ? pb : pa;
      if (p > static_cast<int>(z) && static_cast<size_t>(p) < array_graph().arc_lists.size())
        array_graph().arc_lists[static_cast<size_t>(p)].push_back(arc);
    }
  }
}

}  // namespace txm::expert::schemes
