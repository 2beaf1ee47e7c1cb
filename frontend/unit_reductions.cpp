// Reductions of a unit: the statements that may update a reduction
// variable, and the loops in which the variable is used by nothing else.
#include <cstring>
#include <map>
#include <set>

#include "frontend/expr_forms.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {

// The operands of a chain of one associative operator, parentheses dropped.
void chain(const Node& n, const std::string& op, std::vector<const Node*>& out) {
  const Node* m = &n;
  while (m->kind == Node::Paren) m = m->kids[0].get();
  if (m->kind == Node::Binary && m->text == op) {
    chain(*m->kids[0], op, out);
    chain(*m->kids[1], op, out);
  } else {
    out.push_back(m);
  }
}

bool is_name(const Node* n, const std::string& s) { return n->kind == Node::Name && n->text == s; }

// The terms of a sum with their signs, parentheses dropped.
void terms(const Node* n, int sign, std::vector<std::pair<const Node*, int>>& out) {
  while (n->kind == Node::Paren) n = n->kids[0].get();
  if (n->kind == Node::Binary && (n->text == "+" || n->text == "-")) {
    terms(n->kids[0].get(), sign, out);
    terms(n->kids[1].get(), n->text == "+" ? sign : -sign, out);
  } else if (n->kind == Node::Unary && (n->text == "+" || n->text == "-")) {
    terms(n->kids[0].get(), n->text == "+" ? sign : -sign, out);
  } else {
    out.emplace_back(n, sign);
  }
}

const Node* strip_parens(const Node* n) {
  while (n->kind == Node::Paren) n = n->kids[0].get();
  return n;
}

}  // namespace

std::string UnitParser::reduction_op(const Node& rhs, const std::string& s) {
  const Node* n = &rhs;
  while (n->kind == Node::Paren) n = n->kids[0].get();
  if ((n->kind == Node::Binary && (n->text == "+" || n->text == "-")) ||
      (n->kind == Node::Unary && (n->text == "+" || n->text == "-"))) {
    std::vector<std::pair<const Node*, int>> ts;
    terms(n, 1, ts);
    for (const auto& t : ts) {
      if (is_name(t.first, s)) return t.second > 0 ? "sum" : "";
    }
    return std::string();
  }
  static const char* const logical[][2] = {{"*", "prod"}, {".AND.", "and"}, {".OR.", "or"},
                                            {".EQV.", "eqv"}, {".NEQV.", "neqv"}};
  for (const auto& l : logical) {
    if (n->kind == Node::Binary && n->text == l[0]) {
      std::vector<const Node*> ops;
      chain(*n, l[0], ops);
      for (const Node* o : ops) {
        if (is_name(o, s)) return l[1];
      }
      return std::string();
    }
  }
  if (n->kind == Node::Apply) {
    Symbol* f = find_sym(n->text);
    if (!f || !f->intrinsic) return std::string();
    static const char* const maxes[] = {"MAX", "MAX0", "AMAX1", "DMAX1", "AMAX0", "MAX1"};
    static const char* const mins[] = {"MIN", "MIN0", "AMIN1", "DMIN1", "AMIN0", "MIN1"};
    std::string kind;
    for (const char* m : maxes) {
      if (n->text == m) kind = "max";
    }
    for (const char* m : mins) {
      if (n->text == m) kind = "min";
    }
    if (kind.empty()) return kind;
    for (const auto& k : n->kids) {
      if (is_name(k.get(), s)) return kind;
    }
  }
  return std::string();
}

const Symbol* UnitParser::by_var(int var) const {
  for (const Symbol& s : syms_) {
    if (s.var == var) return &s;
  }
  return nullptr;
}

bool UnitParser::numeric(const Symbol& s) {
  std::string t = type_of(s);
  for (const char* w : {"INTEGER", "REAL", "DOUBLEPRECISION", "BYTE"}) {
    if (t.compare(0, std::strlen(w), w) == 0) return true;
  }
  return false;
}

// Reads and writes of var by the operator (its usages are the last ones).
void UnitParser::count_uses(int oper, int var, int& reads, int& writes) const {
  reads = writes = 0;
  for (size_t i = u_.usages.size(); i-- > 0 && u_.usages[i].oper >= oper;) {
    if (u_.usages[i].oper != oper || u_.usages[i].var != var) continue;
    if (u_.usages[i].mode == 'W') ++writes;
    else ++reads;
  }
}

// S = value: under a logical IF that compares S with value a reduction at
// once; inside a watched IF block one of the block's stores.
void UnitParser::if_form_store(int oper, const Symbol& s, const Node& rhs) {
  std::string value = expr_text(*strip_parens(&rhs));
  if (inner_oper_ >= 0) {
    std::string kind = if_reduction_kind(logical_cmp_, s.name, value);
    int r = 0, w = 0;
    count_uses(oper, s.var, r, w);
    if (!kind.empty() && r == 1 && w == 1 && numeric(s)) candidates_.push_back(Candidate{oper, s.var, kind});
    return;
  }
  if (blocks_.empty() || blocks_.back().is_do || !blocks_.back().watch.on) return;
  blocks_.back().watch.stores.push_back(BlockStore{oper, s.var, value});
}

// A location: the variable of an enclosing DO loop, or a subscript of the
// element compared with s.
bool UnitParser::is_location(const std::string& value, const Comparison& cmp, const std::string& s) const {
  for (const Block& b : blocks_) {
    if (b.is_do && u_.loops[b.loop].var >= 0 && u_.vars[u_.loops[b.loop].var].name == value) return true;
  }
  for (const std::string& i : compared_indexes(cmp, s)) {
    if (i == value) return true;
  }
  return false;
}

// At END IF: IF (cmp) THEN; S = X; [K = location]; END IF.
void UnitParser::close_if_block(const Block& b) {
  const IfWatch& w = b.watch;
  if (!w.on || w.spoiled || b.seen_else || w.stores.empty() || w.stores.size() > 2) return;
  for (size_t k = 0; k < w.stores.size(); ++k) {
    const BlockStore& st = w.stores[k];
    const Symbol* s = by_var(st.var);
    if (!s) return;
    std::string kind = if_reduction_kind(w.cmp, s->name, st.value);
    if (kind.empty() || !numeric(*s)) continue;
    int r = 0, wr = 0;
    count_uses(w.oper, st.var, r, wr);
    if (r != 1 || wr != 0) return;
    count_uses(st.oper, st.var, r, wr);
    if (r != 0 || wr != 1) return;
    if (w.stores.size() == 1) {
      candidates_.push_back(Candidate{w.oper, st.var, kind});
      candidates_.push_back(Candidate{st.oper, st.var, kind});
      return;
    }
    const BlockStore& at = w.stores[1 - k];
    const Symbol* loc = by_var(at.var);
    if (!loc || at.var == st.var || loc->is_array || type_of(*loc).compare(0, 7, "INTEGER") != 0 ||
        !is_location(at.value, w.cmp, s->name))
      return;
    int lr = 0, lw = 0;
    count_uses(at.oper, at.var, lr, lw);
    if (lr != 0 || lw != 1) return;
    for (int op : {w.oper, st.oper}) {
      count_uses(op, at.var, lr, lw);
      if (lr + lw != 0) return;
    }
    count_uses(at.oper, st.var, r, wr);
    if (r + wr != 0) return;
    kind += "loc";
    candidates_.push_back(Candidate{w.oper, st.var, kind, at.var});
    candidates_.push_back(Candidate{st.oper, st.var, kind, at.var});
    loc_stores_.push_back(LocStore{at.oper, at.var, st.var});
    return;
  }
}

// A variable is a reduction variable of a loop when, in the loop, only
// reduction statements of one kind use it (and its location only the
// stores of that location); the outer loops are tried while that holds.
std::vector<DependRec> UnitParser::find_reductions() const {
  std::vector<std::vector<int>> var_uses(u_.vars.size());
  for (size_t i = 0; i < u_.usages.size(); ++i) var_uses[u_.usages[i].var].push_back(static_cast<int>(i));
  std::map<std::pair<int, int>, std::string> reduction_at;  // (operator, var) -> operation
  for (const Candidate& c : candidates_) reduction_at[std::make_pair(c.oper, c.var)] = c.redop;
  std::map<std::pair<int, int>, int> location_at;  // (operator, location) -> reduction variable
  for (const LocStore& l : loc_stores_) location_at[std::make_pair(l.oper, l.loc)] = l.var;
  std::set<std::pair<int, int>> red_done;  // (loop, var)
  std::vector<DependRec> reds;
  for (const Candidate& c : candidates_) {
    for (int l = u_.opers[c.oper].loop; l > 0; l = u_.loops[l].parent) {
      if (red_done.count(std::make_pair(l, c.var))) continue;
      bool ok = true;
      for (int uidx : var_uses[c.var]) {
        int op = u_.usages[uidx].oper;
        if (!in_subtree(u_.opers[op].loop, l)) continue;
        auto d = reduction_at.find(std::make_pair(op, c.var));
        if (d == reduction_at.end() || d->second != c.redop) ok = false;
      }
      if (c.loc >= 0) {
        for (int uidx : var_uses[c.loc]) {
          int op = u_.usages[uidx].oper;
          if (!in_subtree(u_.opers[op].loop, l)) continue;
          auto d = location_at.find(std::make_pair(op, c.loc));
          if (d == location_at.end() || d->second != c.var) ok = false;
        }
      }
      if (!ok) break;  // an outer loop holds the inner one's other uses too
      red_done.insert(std::make_pair(l, c.var));
      reds.push_back(DependRec{l, "RED", c.var, c.redop, c.loc});
    }
  }
  return reds;
}

}  // namespace txm::frontend
