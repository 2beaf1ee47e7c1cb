#include "expert/schemes/graph_arcs.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expert/dumps.h"
#include "expert/schemes/arc_merge.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/graph_weights.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/text_line.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

bool empty_expr(const Expression* e) { return !e || e->monoms.empty(); }

// A position (access, index) in a loop body's access list, in scan order.
using Slot = std::pair<int, int>;
// A dimension's node positions and the first of them still live: within
// a pass nodes are only ever deleted, so that place only moves on.
struct DimList {
  std::vector<int> nodes;
  mutable size_t first_live = 0;
};
using DimNodes = std::vector<DimList>;

// The dimension's list among a variable's; nullptr when none.
const DimList* dim_list(const DimNodes* dims, int dim) {
  if (!dims || dim < 0 || static_cast<size_t>(dim) >= dims->size()) return nullptr;
  return &(*dims)[static_cast<size_t>(dim)];
}

// A later access's index, with what a pair reads of it at hand.
struct Later {
  Slot slot;
  const DimList* dims;
  const Var* var;
  Expression* index;
  char mode;
};
bool operator<(const Later& x, const Later& y) { return x.slot < y.slot; }
bool operator<(const Later& x, const Slot& y) { return x.slot < y; }

// Two writes tie their dimensions strictly.
int pair_type(const VarAccess& t, const Later& l) { return l.mode == 'W' && t.mode == 'W' ? ARC_STRICT : ARC_ORDINARY; }

// A loop body's accesses, indexed directly.
using Accesses = std::vector<const VarAccess*>;

// One loop body's accesses grouped by the variables of their index
// expressions, so that an access meets only the later accesses whose index
// shares a variable with its own (the only pairs that give an arc or delete
// a node); and, for the warning on an index without terms, where such
// indexes stand.
struct BodyIndex {
  std::unordered_map<std::string_view, std::vector<Later>> by_name;  // slots whose index holds the name
  // The same slots split further by their index's term count and constant
  // term: the only ones that stage an arc with an index of that form.
  struct Form {
    std::string_view name;
    size_t terms;
    int constant;
    bool operator==(const Form& o) const { return name == o.name && terms == o.terms && constant == o.constant; }
  };
  struct FormHash {
    size_t operator()(const Form& f) const {
      return std::hash<std::string_view>()(f.name) ^ (f.terms * 0x9e3779b97f4a7c15ULL) ^
             (static_cast<size_t>(static_cast<unsigned>(f.constant)) * 0xc2b2ae3d27d4eb4fULL);
    }
  };
  std::unordered_map<Form, std::vector<Later>, FormHash> by_form;  // when built with constants
  // Accesses that pair as the later access (a variable with dimensions),
  // with an index list, and the slots of their indexes without terms; for
  // each entry, the next entry of another variable.
  std::vector<int> pairing;
  std::vector<size_t> pairing_next;
  std::vector<Slot> without_terms;
  std::vector<size_t> without_terms_next;

  // slot_const: each slot's constant term (slot_base per access), or
  // nullptr for no split by form.
  void build(const Accesses& acc, const std::vector<const DimNodes*>& nodes, bool writes_only, bool for_warning,
             const std::vector<size_t>* slot_base, const std::vector<int>* slot_const);
};

bool pairs_as_later(const VarAccess& l) { return l.var && l.var->rank != 0; }

// For each entry, the position of the next entry whose variable differs.
template <typename Var_of>
std::vector<size_t> next_other(size_t n, Var_of var_of) {
  std::vector<size_t> next(n, n);
  for (size_t k = n; k-- > 1;) next[k - 1] = var_of(k - 1) != var_of(k) ? k : next[k];
  return next;
}

void BodyIndex::build(const Accesses& acc, const std::vector<const DimNodes*>& nodes, bool writes_only,
                      bool for_warning, const std::vector<size_t>* slot_base, const std::vector<int>* slot_const) {
  by_name.clear();
  by_form.clear();
  pairing.clear();
  without_terms.clear();
  for (size_t li = 0; li < acc.size(); ++li) {
    const VarAccess& l = *acc[li];
    if (!pairs_as_later(l) || (writes_only && l.mode != 'W')) continue;
    if (for_warning && !l.index.empty()) pairing.push_back(static_cast<int>(li));
    for (size_t e = 0; e < l.index.size(); ++e) {
      Expression* x = l.index[e];
      if (empty_expr(x)) {
        if (for_warning) without_terms.emplace_back(static_cast<int>(li), static_cast<int>(e));
        continue;
      }
      for (size_t m = 0; m < x->monoms.size(); ++m) {
        const std::string& name = x->monoms[m].var_name;
        if (name.empty()) continue;
        bool repeated = false;  // a name twice in one index is one slot
        for (size_t k = 0; k < m; ++k) repeated = repeated || x->monoms[k].var_name == name;
        if (repeated) continue;
        const Later later{Slot{static_cast<int>(li), static_cast<int>(e)}, dim_list(nodes[li], static_cast<int>(e)),
                          l.var, x, l.mode};
        by_name[name].push_back(later);
        if (slot_const)
          by_form[Form{name, x->monoms.size(), (*slot_const)[(*slot_base)[li] + e]}].push_back(later);
      }
    }
  }
  if (!for_warning) return;
  pairing_next = next_other(pairing.size(), [&](size_t k) { return acc[static_cast<size_t>(pairing[k])]->var; });
  without_terms_next = next_other(without_terms.size(),
                                  [&](size_t k) { return acc[static_cast<size_t>(without_terms[k].first)]->var; });
}

// The arc passes over every copy of every loop. The first pass stages its
// arcs, merged by their index texts as they come; a later pass (after one
// that deleted nodes) would rebuild the same arcs less those of the deleted
// nodes, so it only repeats the scan's lines and deletions.
class ArcPasses {
 public:
  // One pass; true when it deleted a node.
  bool pass(bool stage);
  TextMerge& merged() { return merged_; }

 private:
  void index_nodes();
  // Position of the first live node of the dimension among the variable's
  // nodes; -1 when none.
  int find_node(const DimList* l) const {
    if (!l) return -1;
    while (l->first_live < l->nodes.size() && !live_[static_cast<size_t>(l->nodes[l->first_live])]) ++l->first_live;
    return l->first_live < l->nodes.size() ? l->nodes[l->first_live] : -1;
  }
  void delete_node(int p);
  void warn(const Expression* el, const Expression* et);
  void body(const Loop* c);
  void access(size_t ti, double pass_w);
  template <typename List_of>
  void gather(const Expression* et, int from, List_of list_of, const Later*& first, const Later*& last);
  bool later_write_without_node(const Expression* et, int from, const Var* own);
  void pair(const VarAccess& t, size_t ti, int d, const DimList* t_dims, const Later& l, double pass_w);
  void stage_pair(const VarAccess& t, size_t ti, int d, int nt, const Later& l, double pass_w);
  void stage_classes(const VarAccess& t, size_t ti, int d, int nt, const std::vector<Later>& slots, int from,
                     double pass_w);
  float pair_weight(const VarAccess& t, size_t ti, const Later& l, double pass_w);
  StagedArc arc_of(const VarAccess& t, size_t ti, int d, int nl, int nt, const Later& l, double pass_w);
  float ordinary(const Var* var);
  float ordinary_of(const VarAccess& x, size_t xi);
  int const_of(size_t xi, int e) const { return slot_const_[slot_base_[xi] + static_cast<size_t>(e)]; }
  int text_of(const Expression* x, size_t xi, int e);

  bool stage_ = false;
  bool deleted_ = false;
  bool warned_ = false;
  // While the warning on an index without terms is due among the pairs of
  // the current (access, index): the slot of the later access where.
  bool warn_due_ = false;
  Slot warn_at_{0, 0};
  BodyIndex index_;
  Accesses acc_;  // of the body under scan
  std::vector<Later> candidates_;
  // The slots of one form list that stage arcs into one key with any one
  // index: those of one node and one index text, in scan order.
  struct SlotClass {
    int node = -1;
    int text = -1;
    const Var* var = nullptr;
    std::vector<size_t> members;  // positions in the list
    size_t cursor = 0;            // the first member not before the last scan's start
    bool one_mode = true;         // every member of the first one's mode
  };
  struct ListClasses {
    int deletions = -1;  // made when this many nodes were deleted in the pass
    std::vector<SlotClass> classes;
  };
  ListClasses& classes_of(const std::vector<Later>& slots);
  std::unordered_map<const std::vector<Later>*, ListClasses> classes_;  // of the body under scan
  std::vector<std::pair<size_t, size_t>> class_order_;  // (first member, class)
  int deletions_ = 0;
  // Per list of the body's index: for each entry, the first entry from it
  // on that is a write without a live node (the list's size for none).
  // Made when asked; a deletion makes them again.
  std::unordered_map<const std::vector<Later>*, std::vector<size_t>> next_write_without_node_;
  // Node positions of each variable's dimensions, in node order.
  std::unordered_map<const Var*, DimNodes> nodes_of_var_;
  std::vector<const DimNodes*> nodes_of_access_;  // of the body under scan
  std::unordered_map<const Var*, float> ordinary_;
  // The graph's nodes, and which are live (as their ids say).
  std::deque<GraphNode>* nodes_ = nullptr;
  std::vector<char> live_;
  // Of the body under scan, by slot (slot_base_ per access, then index):
  // each index's constant term and text id (-1 until asked); by access, its
  // variable's ordinary weight (when ordinary_known_).
  std::vector<size_t> slot_base_;
  std::vector<int> slot_const_;
  std::vector<int> slot_text_;
  std::vector<float> ordinary_of_access_;
  std::vector<char> ordinary_known_;
  TextMerge merged_;
};

void ArcPasses::index_nodes() {
  nodes_of_var_.clear();
  nodes_ = &array_graph().nodes;
  live_.assign(nodes_->size(), 0);
  for (size_t p = 0; p < nodes_->size(); ++p) {
    const GraphNode& n = (*nodes_)[p];
    live_[p] = n.id != -1;
    if (n.dim < 0) continue;
    DimNodes& dims = nodes_of_var_[n.var];
    if (dims.size() <= static_cast<size_t>(n.dim)) dims.resize(static_cast<size_t>(n.dim) + 1);
    dims[static_cast<size_t>(n.dim)].nodes.push_back(static_cast<int>(p));
  }
}

// Whether a later slot of another array than `own` sharing a variable with
// the index is a write without a live node: a pair with it may delete a node.
bool ArcPasses::later_write_without_node(const Expression* et, int from, const Var* own) {
  for (const Monom& m : et->monoms) {
    if (m.var_name.empty()) continue;
    auto it = index_.by_name.find(m.var_name);
    if (it == index_.by_name.end()) continue;
    const std::vector<Later>& slots = it->second;
    auto [at, fresh] = next_write_without_node_.try_emplace(&slots);
    std::vector<size_t>& next = at->second;
    if (fresh) {
      next.assign(slots.size() + 1, slots.size());
      for (size_t k = slots.size(); k-- > 0;)
        next[k] = slots[k].mode == 'W' && find_node(slots[k].dims) < 0 ? k : next[k + 1];
    }
    size_t k = next[static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), Slot{from, 0}) - slots.begin())];
    while (k < slots.size() && slots[k].var == own) k = next[k + 1];  // never paired
    if (k < slots.size()) return true;
  }
  return false;
}

void ArcPasses::delete_node(int p) {
  ++deletions_;
  next_write_without_node_.clear();
  GraphNode& n = (*nodes_)[static_cast<size_t>(p)];
  TextLine().text("Delete node ").text(n.var ? n.var->name.c_str() : "").text(" dim=").number(n.dim)
      .text(" because of strict arc\n").write();
  n.id = -1;
  live_[static_cast<size_t>(p)] = 0;
  deleted_ = true;
}

void ArcPasses::warn(const Expression* el, const Expression* et) {
  warned_ = true;
  warn_due_ = false;
  std::printf("warning: No monoms for expression - cannot add arcs in graph\n");
  TextLine().text("debug warning: usage exp1=").number(el ? el->id : -1).text(" exp2=").number(et ? et->id : -1)
      .text("      text_exp1=").text(el ? el->text.c_str() : "").text(" text_exp2=").text(et ? et->text.c_str() : "")
      .ch('\n').write();
}

float ArcPasses::ordinary(const Var* var) {
  auto [at, fresh] = ordinary_.try_emplace(var, 0.0f);
  if (fresh) at->second = ordinary_weight(var ? element_count(var) : 0);
  return at->second;
}

float ArcPasses::ordinary_of(const VarAccess& x, size_t xi) {
  if (!ordinary_known_[xi]) {
    ordinary_of_access_[xi] = ordinary(x.var);
    ordinary_known_[xi] = 1;
  }
  return ordinary_of_access_[xi];
}

int ArcPasses::text_of(const Expression* x, size_t xi, int e) {
  int& id = slot_text_[slot_base_[xi] + static_cast<size_t>(e)];
  if (id < 0) id = merged_.text_id(x);
  return id;
}

// Access t (index d) with access l (index e), both indexes with terms and
// sharing a variable.
void ArcPasses::pair(const VarAccess& t, size_t ti, int d, const DimList* t_dims, const Later& l, double pass_w) {
  const size_t li = static_cast<size_t>(l.slot.first);
  const int e = l.slot.second;
  Expression* el = l.index;
  Expression* et = t.index[static_cast<size_t>(d)];
  int nl = find_node(l.dims);
  int nt = find_node(t_dims);
  const bool strict = pair_type(t, l) == ARC_STRICT;
  if (nl < 0 || nt < 0) {
    if (strict && (nl >= 0 || nt >= 0)) delete_node(nl >= 0 ? nl : nt);
    return;
  }
  if (!stage_ || el->monoms.size() != et->monoms.size() || const_of(li, e) != const_of(ti, d)) return;
  merged_.add(arc_of(t, ti, d, nl, nt, l, pass_w), text_of(el, li, e), text_of(et, ti, d));
}

// pair() where the two indexes are known to have one form and t's index a
// live node (nt), and a pair cannot delete: the arc staged, if l has a node.
void ArcPasses::stage_pair(const VarAccess& t, size_t ti, int d, int nt, const Later& l, double pass_w) {
  const int nl = find_node(l.dims);
  if (nl < 0) return;
  merged_.add(arc_of(t, ti, d, nl, nt, l, pass_w), text_of(l.index, static_cast<size_t>(l.slot.first), l.slot.second),
              text_of(t.index[static_cast<size_t>(d)], ti, d));
}

// The arc of t's index d at node nt with l's index at node nl.
StagedArc ArcPasses::arc_of(const VarAccess& t, size_t ti, int d, int nl, int nt, const Later& l, double pass_w) {
  StagedArc arc;
  arc.a = nl;
  arc.b = nt;
  arc.expr_1 = l.index;
  arc.expr_2 = t.index[static_cast<size_t>(d)];
  arc.type = pair_type(t, l);
  arc.weight = pair_weight(t, ti, l, pass_w);
  return arc;
}

float ArcPasses::pair_weight(const VarAccess& t, size_t ti, const Later& l, double pass_w) {
  if (pair_type(t, l) == ARC_STRICT) return static_cast<float>(pass_w);
  const size_t li = static_cast<size_t>(l.slot.first);
  if (l.mode == 'R') return ordinary_of(*acc_[li], li);
  if (t.mode == 'R') return ordinary_of(t, ti);
  return ordinary(nullptr);
}

ArcPasses::ListClasses& ArcPasses::classes_of(const std::vector<Later>& slots) {
  ListClasses& lc = classes_[&slots];
  if (lc.deletions == deletions_) return lc;
  lc.deletions = deletions_;
  lc.classes.clear();
  std::unordered_map<unsigned long long, size_t> at;
  for (size_t p = 0; p < slots.size(); ++p) {
    const Later& l = slots[p];
    const int node = find_node(l.dims);
    const int text = text_of(l.index, static_cast<size_t>(l.slot.first), l.slot.second);
    const unsigned long long key =
        (static_cast<unsigned long long>(static_cast<unsigned>(node)) << 32) | static_cast<unsigned>(text);
    auto [it, fresh] = at.try_emplace(key, lc.classes.size());
    if (fresh) {
      SlotClass c;
      c.node = node;
      c.text = text;
      c.var = l.var;
      lc.classes.push_back(std::move(c));
    }
    SlotClass& c = lc.classes[it->second];
    if (!c.members.empty() && slots[c.members.front()].mode != l.mode) c.one_mode = false;
    c.members.push_back(p);
  }
  return lc;
}

// The pairs of t's index with the later slots of one form list (no pair can
// delete, t's index has node nt): each class's slots come to one key, so
// its first slot's arc is added and the others' weights summed into it in
// scan order; the classes in the order of their first slots, so that new
// keys come in the order the pairs would bring them.
void ArcPasses::stage_classes(const VarAccess& t, size_t ti, int d, int nt, const std::vector<Later>& slots, int from,
                              double pass_w) {
  ListClasses& lc = classes_of(slots);
  const size_t k = static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), Slot{from, 0}) - slots.begin());
  class_order_.clear();
  for (size_t ci = 0; ci < lc.classes.size(); ++ci) {
    SlotClass& c = lc.classes[ci];
    if (c.cursor > 0 && c.members[c.cursor - 1] >= k) c.cursor = 0;  // a scan from further back
    while (c.cursor < c.members.size() && c.members[c.cursor] < k) ++c.cursor;
    if (c.cursor == c.members.size() || c.node < 0 || c.var == t.var) continue;
    class_order_.emplace_back(c.members[c.cursor], ci);
  }
  std::sort(class_order_.begin(), class_order_.end());
  const int text_t = text_of(t.index[static_cast<size_t>(d)], ti, d);
  for (const auto& [first, ci] : class_order_) {
    const SlotClass& c = lc.classes[ci];
    const StagedArc arc = arc_of(t, ti, d, c.node, nt, slots[first], pass_w);
    const int at = merged_.add_index(arc, c.text, text_t);
    const size_t rest = c.members.size() - c.cursor - 1;
    if (rest == 0) continue;
    if (c.one_mode) {
      merged_.add_again(at, arc.weight, arc.type, rest);
      continue;
    }
    for (size_t m = c.cursor + 1; m < c.members.size(); ++m) {
      const Later& o = slots[c.members[m]];
      merged_.add_again(at, pair_weight(t, ti, o, pass_w), pair_type(t, o), 1);
    }
  }
}

void ArcPasses::access(size_t ti, double pass_w) {
  const Accesses& acc = acc_;
  const VarAccess& t = *acc[ti];
  if (!t.var || !usage_rank_matches(t)) return;
  if (!stage_ && t.mode != 'W') return;  // a later pass looks for deletions only: two writes
  const int from = static_cast<int>(ti);
  for (int d = 0; d < t.var->rank; ++d) {
    const Expression* et = t.index[static_cast<size_t>(d)];
    // The first pair with an index without terms gets the warning, once in
    // the construction: where it stands among this index's pairs.
    warn_due_ = false;
    const Expression* warn_l = nullptr;
    if (stage_ && !warned_) {
      if (empty_expr(et)) {
        // Its first pair: the first later access of another variable.
        size_t k = static_cast<size_t>(std::lower_bound(index_.pairing.begin(), index_.pairing.end(), from) -
                                       index_.pairing.begin());
        if (k < index_.pairing.size() && acc[static_cast<size_t>(index_.pairing[k])]->var == t.var)
          k = index_.pairing_next[k];
        if (k < index_.pairing.size()) {
          warn_due_ = true;
          warn_at_ = {index_.pairing[k], 0};
          warn_l = acc[static_cast<size_t>(index_.pairing[k])]->index[0];
        }
      } else {
        const std::vector<Slot>& w = index_.without_terms;
        size_t k = static_cast<size_t>(
            std::lower_bound(w.begin(), w.end(), Slot{from, 0}) - w.begin());
        if (k < w.size() && acc[static_cast<size_t>(w[k].first)]->var == t.var) k = index_.without_terms_next[k];
        if (k < w.size()) {
          warn_due_ = true;
          warn_at_ = w[k];
          warn_l = acc[static_cast<size_t>(w[k].first)]->index[static_cast<size_t>(w[k].second)];
        }
      }
    }
    const Later* first = nullptr;
    const Later* last = nullptr;
    const DimList* t_dims = dim_list(nodes_of_access_[ti], d);
    // While this index has a live node and no later write sharing its
    // variables lacks one (a write pair would delete a node), a
    // pair whose index differs in form does nothing, and no pair prints:
    // only the slots of the same form are met, the warning given first.
    const int nt = stage_ && !empty_expr(et) ? find_node(t_dims) : -1;
    // Without a node of its own, a read pairs with nothing: no arc, no
    // deletion.
    if (stage_ && t.mode != 'W' && find_node(t_dims) < 0) {
      if (warn_due_) warn(warn_l, et);
      continue;
    }
    if (nt >= 0 && !(t.mode == 'W' && later_write_without_node(et, from, t.var))) {
      const BodyIndex::Form form{std::string_view(), et->monoms.size(), const_of(ti, d)};
      const auto form_list = [&](const std::string& name) -> const std::vector<Later>* {
        BodyIndex::Form f = form;
        f.name = name;
        auto it = index_.by_form.find(f);
        return it == index_.by_form.end() ? nullptr : &it->second;
      };
      if (warn_due_) warn(warn_l, et);
      const std::vector<Later>* only = nullptr;
      int lists = 0;
      for (const Monom& m : et->monoms)
        if (!m.var_name.empty())
          if (const std::vector<Later>* l = form_list(m.var_name)) {
            ++lists;
            only = l;
          }
      if (lists == 1) {
        stage_classes(t, ti, d, nt, *only, from, pass_w);
        continue;
      }
      gather(et, from, form_list, first, last);
      for (const Later* s = first; s != last; ++s)
        if (s->var != t.var) stage_pair(t, ti, d, nt, *s, pass_w);
      continue;
    }
    if (!empty_expr(et))
      gather(et, from,
             [&](const std::string& name) -> const std::vector<Later>* {
               auto it = index_.by_name.find(name);
               return it == index_.by_name.end() ? nullptr : &it->second;
             },
             first, last);
    for (const Later* s = first; s != last; ++s) {
      if (s->var == t.var) continue;
      if (warn_due_ && warn_at_ < s->slot) warn(warn_l, et);
      pair(t, ti, d, t_dims, *s, pass_w);
    }
    if (warn_due_) warn(warn_l, et);
  }
}

// The later slots (from `from` on) of the lists of the index's variables:
// one list's tail as it stands, several merged in scan order, each slot once.
template <typename List_of>
void ArcPasses::gather(const Expression* et, int from, List_of list_of, const Later*& first, const Later*& last) {
  int lists = 0;
  candidates_.clear();
  for (const Monom& m : et->monoms) {
    if (m.var_name.empty()) continue;
    const std::vector<Later>* s = list_of(m.var_name);
    if (!s) continue;
    const Later* from_slot = s->data() + (std::lower_bound(s->begin(), s->end(), Slot{from, 0}) - s->begin());
    if (lists == 1) candidates_.insert(candidates_.end(), first, last);
    if (lists == 0) {
      first = from_slot;
      last = s->data() + s->size();
    } else {
      candidates_.insert(candidates_.end(), from_slot, s->data() + s->size());
    }
    ++lists;
  }
  if (lists > 1) {
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end(),
                                  [](const Later& x, const Later& y) { return x.slot == y.slot; }),
                      candidates_.end());
    first = candidates_.data();
    last = candidates_.data() + candidates_.size();
  }
}

void ArcPasses::body(const Loop* c) {
  TextLine().text("loop ").number(c->line).ch('\n').write();
  double pass_w = pass_weight(c);
  if (pass_w < 0) std::printf("ERROR - SubZero veight\n");
  acc_.clear();
  for (const VarAccess& x : c->var_access) acc_.push_back(&x);
  nodes_of_access_.clear();
  slot_base_.clear();
  slot_const_.clear();
  for (const VarAccess* x : acc_) {
    auto it = nodes_of_var_.find(x->var);
    nodes_of_access_.push_back(it == nodes_of_var_.end() ? nullptr : &it->second);
    slot_base_.push_back(slot_const_.size());
    if (stage_)
      for (const Expression* e : x->index) slot_const_.push_back(expr_const_term(e));
  }
  index_.build(acc_, nodes_of_access_, !stage_, stage_ && !warned_, stage_ ? &slot_base_ : nullptr,
               stage_ ? &slot_const_ : nullptr);
  next_write_without_node_.clear();
  classes_.clear();
  if (stage_) {
    slot_text_.assign(slot_const_.size(), -1);
    ordinary_of_access_.assign(acc_.size(), 0.0f);
    ordinary_known_.assign(acc_.size(), 0);
  }
  for (size_t ti = 0; ti < acc_.size(); ++ti) access(ti, pass_w);
}

bool ArcPasses::pass(bool stage) {
  stage_ = stage;
  deleted_ = false;
  index_nodes();
  for (Loop& loop : loops())
    for (const Loop* c : loop.copies) body(c);
  return deleted_;
}

// Drops the deleted nodes, the others keeping their order; `position`
// (from the first pass's positions) follows them, -1 for a dropped one.
void remove_deleted_nodes(std::vector<int>& position) {
  for (ArcList& list : array_graph().arc_lists) list.clear();
  std::vector<int> now(array_graph().nodes.size(), -1);
  std::deque<GraphNode> kept;
  for (size_t p = 0; p < array_graph().nodes.size(); ++p) {
    const GraphNode& n = array_graph().nodes[p];
    if (n.id == -1) continue;
    now[p] = static_cast<int>(kept.size());
    kept.push_back(n);
  }
  array_graph().nodes.swap(kept);
  array_graph().arc_lists.assign(array_graph().nodes.size(), ArcList{});
  for (int& p : position)
    if (p >= 0) p = now[static_cast<size_t>(p)];
}

}  // namespace

bool usage_rank_matches(const VarAccess& t) {
  if (static_cast<int>(t.index.size()) == t.var->rank) return true;
  if (!t.var->call_restrict)
    TextLine().text("Seems as error Usage rank != var rank - Expert will miss this usage ").text(t.var->name)
        .text(", may be in IO\n").write();
  else
    std::printf("rank mismatch\n");
  return false;
}

void make_array_graph_arcs() {
  array_graph().arc_lists.assign(array_graph().nodes.size(), ArcList{});
  print_vars();
  print_array_graph();
  print_loop_weights();
  ArcPasses passes;
  std::vector<int> position(array_graph().nodes.size());
  for (size_t p = 0; p < position.size(); ++p) position[p] = static_cast<int>(p);
  bool deleted = passes.pass(true);
  passes.merged().close();
  while (deleted) {
    remove_deleted_nodes(position);
    deleted = passes.pass(false);
  }

  for (size_t p = 0; p < array_graph().nodes.size(); ++p) array_graph().nodes[p].id = static_cast<int>(p);
  // The arcs left, each in the list of its earlier end, in the order they came.
  int total = 0, kept = 0;
  for (const StagedArc& s : passes.merged().arcs()) {
    const int a = position[static_cast<size_t>(s.a)], b = position[static_cast<size_t>(s.b)];
    if (a < 0 || b < 0) continue;
    GraphArc arc;
    arc.type = s.type;
    arc.weight = s.weight;
    arc.a = &array_graph().nodes[static_cast<size_t>(a)];
    arc.b = &array_graph().nodes[static_cast<size_t>(b)];
    arc.expr_1.push_back(s.expr_1);
    arc.expr_2.push_back(s.expr_2);
    array_graph().arc_lists[static_cast<size_t>(a < b ? a : b)].push_back(arc);
    total += s.count;
    ++kept;
  }
  TextLine().text("Delete doublicates in ").number(total).text(" arcs\n").write();
  EraseCounter counter;
  counter.count(total - kept);
  TextLine().text("We have ").number(count_list_arcs()).text(" arcs in arc_lists\n").write();
  merge_equal_forms(counter);
  int n = count_list_arcs();
  mirror_arcs();
  TextLine().text("We have ").number(n).text(" unique arcs in arc_lists (and doubles for easy use - ")
      .number(2 * n).text(")\n").write();
  print_graph_arcs();
}

}  // namespace txm::expert::schemes
