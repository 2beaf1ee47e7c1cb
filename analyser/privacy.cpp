#include "analyser/privacy.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyser/storage.h"
#include "model/globals.h"
#include "model/table_rows.h"
#include "model/units.h"

namespace txm::analyser {

using namespace model;

namespace {

std::vector<std::pair<int, int>> transfers;  // (from, to) operator ids

// One program unit's operators in statement order as a control graph; the
// loops of the unit are ranges of it.
struct UnitGraph {
  std::vector<int> opers;                     // operator ids in order
  std::unordered_map<int, int> at;            // operator id -> node
  std::vector<std::vector<int>> succ;         // per node
  std::vector<std::vector<const VarAccess*>> accesses;  // the unit's own accesses per node
  std::vector<std::vector<const Loop*>> headers;  // loops whose header the node is
  std::vector<bool> guarded;                  // the node transfers control: its writes may not happen
  std::unordered_map<int, std::pair<int, int>> range;  // loop id -> first and last node
  std::unordered_map<const Var*, std::vector<bool>> live_in;
};

std::unordered_map<int, std::unique_ptr<UnitGraph>> graphs;  // by routine id
std::unordered_map<int, const Loop*> original_by_id;
std::map<std::pair<int, const Var*>, bool> answers;

void collect(const Loop* l, std::vector<const Loop*>& out) {
  out.push_back(l);
  for (const Loop* c : l->children) collect(c, out);
}

// The original loops of the unit (its body as loaded, not a merged copy).
std::unordered_map<int, std::vector<const Loop*>> roots_by_unit;
bool roots_known = false;

std::vector<const Loop*> unit_loops(int routine_id) {
  if (!roots_known) {
    for (const Loop& l : loops())
      if (!l.parent) roots_by_unit[l.routine].push_back(&l);
    roots_known = true;
  }
  std::vector<const Loop*> out;
  auto it = roots_by_unit.find(routine_id);
  if (it != roots_by_unit.end())
    for (const Loop* root : it->second) collect(root, out);
  return out;
}

UnitGraph& graph_of(int routine_id) {
  auto found = graphs.find(routine_id);
  if (found != graphs.end()) return *found->second;
  auto g = std::make_unique<UnitGraph>();
  std::vector<const Loop*> ls = unit_loops(routine_id);
  for (const Loop* l : ls) g->opers.insert(g->opers.end(), l->oper_ids.begin(), l->oper_ids.end());
  std::sort(g->opers.begin(), g->opers.end());
  g->opers.erase(std::unique(g->opers.begin(), g->opers.end()), g->opers.end());
  int n = static_cast<int>(g->opers.size());
  for (int i = 0; i < n; ++i) g->at[g->opers[static_cast<size_t>(i)]] = i;
  g->succ.assign(static_cast<size_t>(n), {});
  g->accesses.assign(static_cast<size_t>(n), {});
  g->headers.assign(static_cast<size_t>(n), {});
  g->guarded.assign(static_cast<size_t>(n), false);

  // Loop ranges: the nodes of a loop and its nested loops are one stretch.
  std::unordered_map<const Loop*, std::pair<int, int>> span;
  for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
    const Loop* l = *it;
    int lo = n, hi = -1;
    for (int op : l->oper_ids) {
      auto a = g->at.find(op);
      if (a == g->at.end()) continue;
      lo = std::min(lo, a->second);
      hi = std::max(hi, a->second);
    }
    for (const Loop* c : l->children) {
      auto s = span.find(c);
      if (s == span.end() || s->second.second < 0) continue;
      lo = std::min(lo, s->second.first);
      hi = std::max(hi, s->second.second);
    }
    span[l] = {lo, hi};
    g->range[l->id] = {lo, hi};
  }
  // A loop's header: its header operator, else its first statement. Unit
  // bodies are no loops.
  auto head_node = [&](const Loop* l) {
    auto h = g->at.find(l->header_oper);
    if (h != g->at.end()) return h->second;
    return span[l].second >= 0 ? span[l].first : -1;
  };
  for (const Loop* l : ls) {
    for (const VarAccess& a : l->var_access) {
      if (a.that_loop) continue;  // a copy from a nested loop
      auto at = g->at.find(a.oper);
      if (at != g->at.end()) g->accesses[static_cast<size_t>(at->second)].push_back(&a);
    }
    int h = l->parent ? head_node(l) : -1;
    if (h >= 0) g->headers[static_cast<size_t>(h)].push_back(l);
  }
  // Where control goes after a loop: the enclosing loop's header when both
  // end on one statement, else the next statement.
  std::unordered_map<const Loop*, int> exits;
  for (const Loop* l : ls) {
    auto s = span[l];
    int after = s.second + 1 < n ? s.second + 1 : -1;
    const Loop* p = l->parent;
    while (p && p->parent && span[p].second == s.second) {
      int h = head_node(p);
      if (h >= 0) {
        after = h;
        break;
      }
      p = p->parent;
    }
    exits[l] = after;
  }
  // Innermost loop ending at each node: control goes back to its header.
  std::vector<const Loop*> ends(static_cast<size_t>(n), nullptr);
  for (const Loop* l : ls) {
    if (!l->parent || head_node(l) < 0) continue;
    auto s = span[l];
    if (s.second < 0) continue;
    const Loop*& e = ends[static_cast<size_t>(s.second)];
    if (!e || span[e].second - span[e].first > s.second - s.first) e = l;
  }
  for (int i = 0; i < n; ++i) {
    std::vector<int>& out = g->succ[static_cast<size_t>(i)];
    const std::vector<const Loop*>& hs = g->headers[static_cast<size_t>(i)];
    const Loop* e = ends[static_cast<size_t>(i)];
    bool body_follows = false;  // a header goes on into its body
    for (const Loop* h : hs) {
      int ex = exits[h];
      if (ex >= 0) out.push_back(ex);
      if (span[h].second > i) body_follows = true;
    }
    if (e) out.push_back(head_node(e));
    if ((!e || body_follows) && i + 1 < n) out.push_back(i + 1);
  }
  for (const auto& [from, to] : transfers) {
    auto f = g->at.find(from);
    if (f == g->at.end()) continue;
    g->guarded[static_cast<size_t>(f->second)] = true;
    auto t = g->at.find(to);
    if (t != g->at.end()) g->succ[static_cast<size_t>(f->second)].push_back(t->second);
  }
  return *graphs.emplace(routine_id, std::move(g)).first->second;
}

// The node writes var on every pass: a plain write, or the loop header
// setting its variable (which it does even when the loop runs no iteration).
bool defines(const UnitGraph& g, int node, const Var* var) {
  for (const Loop* h : g.headers[static_cast<size_t>(node)])
    if (h->var == var) return true;
  if (g.guarded[static_cast<size_t>(node)]) return false;
  for (const VarAccess* a : g.accesses[static_cast<size_t>(node)])
    if (a->var == var && a->mode == 'W') return true;
  return false;
}

// The node reads var (before any write of the same statement). A loop
// header's step of its own variable reads the value it set itself.
bool uses(const UnitGraph& g, int node, const Var* var) {
  for (const Loop* h : g.headers[static_cast<size_t>(node)])
    if (h->var == var) return false;
  for (const VarAccess* a : g.accesses[static_cast<size_t>(node)])
    if (a->var == var && a->mode != 'W') return true;
  return false;
}

const std::vector<bool>& live_in(UnitGraph& g, const Var* var) {
  auto found = g.live_in.find(var);
  if (found != g.live_in.end()) return found->second;
  size_t n = g.opers.size();
  std::vector<bool> live(n, false);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = n; i-- > 0;) {
      bool out = false;
      for (int s : g.succ[i]) out = out || live[static_cast<size_t>(s)];
      bool in = uses(g, static_cast<int>(i), var) || (out && !defines(g, static_cast<int>(i), var));
      if (in != live[i]) {
        live[i] = in;
        changed = true;
      }
    }
  }
  return g.live_in.emplace(var, std::move(live)).first->second;
}

// Some read of var in one iteration of the loop may see a value from before
// that iteration.
bool exposed_in_iteration(UnitGraph& g, const Loop* loop, const Var* var) {
  auto r = g.range.find(loop->id);
  if (r == g.range.end() || r->second.second < 0) return true;
  int lo = r->second.first, hi = r->second.second, entry = -1;
  for (int i = lo; i <= hi && entry < 0; ++i)
    for (const Loop* h : g.headers[static_cast<size_t>(i)])
      if (h == loop) entry = i;
  if (entry < 0) return true;
  size_t n = static_cast<size_t>(hi - lo + 1);
  std::vector<std::vector<int>> pred(n);
  for (int i = lo; i <= hi; ++i)
    for (int s : g.succ[static_cast<size_t>(i)])
      if (s >= lo && s <= hi && s != entry) pred[static_cast<size_t>(s - lo)].push_back(i);
  // Written on every path from the start of the iteration.
  std::vector<bool> in(n, true);
  in[static_cast<size_t>(entry - lo)] = false;
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = lo; i <= hi; ++i) {
      if (i == entry) continue;
      bool v = !pred[static_cast<size_t>(i - lo)].empty();
      for (int p : pred[static_cast<size_t>(i - lo)]) v = v && (in[static_cast<size_t>(p - lo)] || defines(g, p, var));
      if (v != in[static_cast<size_t>(i - lo)]) {
        in[static_cast<size_t>(i - lo)] = v;
        changed = true;
      }
    }
  }
  for (int i = lo; i <= hi; ++i)
    if (uses(g, i, var) && !in[static_cast<size_t>(i - lo)]) return true;
  return false;
}

bool is_dummy(const Var* var) {
  const Routine* r = find_routine(var->routine);
  if (!r) return false;
  for (const Var* d : r->dummies)
    if (d == var) return true;
  return false;
}

bool decide(const Loop* loop, const Var* var) {
  if (!var || var->rank != 0 || is_dummy(var) || in_common(var) || shares_storage(var)) return false;
  auto o = original_by_id.find(loop->id);
  if (o == original_by_id.end()) return false;
  const Loop* original = o->second;
  if (var->routine != original->routine) {
    // A variable of a unit called from the loop: private when every call of
    // that unit writes it before reading it.
    UnitGraph& g = graph_of(var->routine);
    return !g.opers.empty() && !live_in(g, var)[0];
  }
  UnitGraph& g = graph_of(original->routine);
  if (g.opers.empty() || exposed_in_iteration(g, original, var)) return false;
  const std::vector<bool>& live = live_in(g, var);
  if (live[0]) return false;  // read before set in the unit: a value kept from an earlier call
  // Used after the loop: live where control goes on leaving it, at its end
  // or by a jump out of it.
  auto r = g.range.find(original->id);
  if (r == g.range.end()) return false;
  for (int i = r->second.first; i <= r->second.second; ++i)
    for (int s : g.succ[static_cast<size_t>(i)])
      if ((s < r->second.first || s > r->second.second) && live[static_cast<size_t>(s)]) return false;
  return true;
}

}  // namespace

void reset_privacy() {
  transfers.clear();
  graphs.clear();
  roots_by_unit.clear();
  roots_known = false;
  original_by_id.clear();
  answers.clear();
}

void read_control_transfers() {
  transfers.clear();
  TableRows t = read_rows("branches");
  for (int r = 0; r < t.rows; ++r) transfers.emplace_back(t.as_int(r, 0), t.as_int(r, 1));
}

bool scalar_private(const Loop* loop, const Var* var) {
  if (!loop || !var) return false;
  if (original_by_id.empty())
    for (const Loop& l : loops()) original_by_id.emplace(l.id, &l);
  auto key = std::make_pair(loop->id, var);
  auto it = answers.find(key);
  if (it != answers.end()) return it->second;
  bool ok = decide(loop, var);
  answers.emplace(key, ok);
  return ok;
}

}  // namespace txm::analyser
