// Uses of variables with their index expressions, call arguments,
// dependences and the flags derived from them.
#include <strings.h>

#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "expert/loader.h"
#include "expert/loader_internal.h"
#include "model/expressions.h"
#include "model/read_table.h"
#include "model/table_rows.h"
#include "model/text_line.h"
#include "model/units.h"
#include "model/usage_rows.h"
#include "progdb/quote.h"

namespace txm::expert {

using namespace model;
using namespace progdb;

namespace {

bool contains(const std::vector<int>& list, int value) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

void load_usages(const LoadState& st) {
  const LoadSource& src = expert_source();
  TableRows usage = read_rows_cols("usage", 4);
  TextLine().text("in DB ").number(usage.rows).text(" usages\n").write();
  TableRows ix = read_rows_cols("indexes", 3);
  std::unordered_map<int, std::vector<Expression*>> index_of = index_lists(src, ix);
  std::vector<int> call_opers;
  for (const Call& c : calls()) call_opers.push_back(c.oper);

  bool no_loop_reported = false;
  for (int row = 0; row < usage.rows; ++row) {
    VarAccess a;
    if (!access_of_usage_row(src, usage, row, a)) continue;
    Var* v = a.var;
    auto it = index_of.find(a.id);
    if (it != index_of.end()) a.index = it->second;

    size_t k = 0;
    Loop* l = loop_of_oper(a.oper, &k);
    if (!l) {
      if (!no_loop_reported) std::printf("no such loop id, but is in usage\n");
      no_loop_reported = true;
      continue;
    }
    bool has_index = !a.index.empty() && a.index[0] && !a.index[0]->text.empty();
    if (!has_index) {
      if (v->rank != 0 && !contains(call_opers, a.oper) && !contains(st.io_opers, a.oper) && !no_loop_reported)
        TextLine().text("WARNING: Empty expr in line=").number(k < l->oper_lines.size() ? l->oper_lines[k] : -1)
            .text(" - assumed as use of whole array (not call or io)\n").write();
      if (a.mode == 'x') TextLine().text("in loop ").number(l->line).text(" var_access ").text(v->name)
          .text(" mode='x'\n").write();
    }
    l->var_access.push_back(a);
  }
  TextLine().text("in DB ").number(ix.rows).text(" indexpr\n").write();

  QueryResult r;
  read_table_cols("usage_up", 2, r);
  // Each row takes from every loop its first access of the id: a count per
  // id, applied in one pass over each loop's accesses.
  std::unordered_map<int, int> removals;
  for (int row = 0; row < r.rows; ++row) {
    int use_up = icell(r, row, 0);
    TextLine().text("delete usage_up access id=").number(use_up).ch('\n').write();
    ++removals[use_up];
  }
  if (!removals.empty())
    for (Loop& l : loops()) {
      std::unordered_map<int, int> taken;
      StableSeq<VarAccess> kept;
      for (VarAccess& a : l.var_access) {
        auto it2 = removals.find(a.id);
        if (it2 != removals.end() && taken[a.id] < it2->second) {
          ++taken[a.id];
          continue;
        }
        kept.push_back(std::move(a));
      }
      l.var_access.swap(kept);
    }

  for (Loop& l : loops())
    for (const VarAccess& a : l.var_access)
      for (const Expression* e : a.index) {
        if (!e || !e->monoms.empty()) continue;
        size_t k = 0;
        bool listed = false;
        for (; k < l.oper_ids.size(); ++k)
          if (l.oper_ids[k] == a.oper) {
            listed = true;
            break;
          }
        if (listed)
          TextLine().text("ERROR in DB: Not liniar usage in line ").number(l.oper_lines[k]).text("  expr='")
              .text(e->text).text("'\n").write();
        else
          TextLine().text("ERROR in DB: Not liniar usage in oper ").number(a.oper).text("  expr='")
              .text(e->text).text("'\n").write();
        break;
      }
}

namespace {

// Whether a use's index names a variable the operator writes: in an I/O
// statement, the item lies inside an implied DO (its variable is written).
bool indexed_by_written(const Loop& l, int oper, const VarAccess& a) {
  for (const Expression* e : a.index)
    if (e)
      for (const Monom& m : e->monoms)
        for (const VarAccess& w : l.var_access)
          if (w.oper == oper && w.mode == 'W' && m.var && w.var == m.var) return true;
  return false;
}

}  // namespace

// An I/O operator restricts its arrays when it has more than one item (uses
// of mode 'x'), an item inside an implied DO, or mode 6. The reads of the
// items' subscripts are no items: one printed element restricts nothing.
bool io_restricts(const Loop& l, int oper, int mode) {
  if (mode == 6) return true;
  int items = 0;
  for (const VarAccess& a : l.var_access) {
    if (a.oper != oper || a.mode != 'x') continue;
    if (++items > 1 || (a.var && a.var->rank > 0 && indexed_by_written(l, oper, a))) return true;
  }
  return false;
}

void load_io() {
  QueryResult r;
  read_table_cols("io", 2, r);
  for (int row = 0; row < r.rows; ++row) {
    int oper = icell(r, row, 0), mode = icell(r, row, 1);
    size_t k = 0;
    Loop* l = loop_of_oper(oper, &k);
    if (!l) continue;
    int line = k < l->oper_lines.size() ? l->oper_lines[k] : -1;
    if (mode != 0)
      for (Loop* p = l; p; p = p->parent) p->is_io = 1;
    if (io_restricts(*l, oper, mode))
      for (const VarAccess& a : l->var_access)
        if (a.oper == oper && a.var->rank > 0) {
          a.var->io_restrict = 1;
          if (a.var->io_lines.empty()) a.var->io_lines.push_back(line);
        }
  }
}

void load_depends() {
  const LoadSource& src = expert_source();
  TableRows depends = read_rows_cols("depends", 5);
  read_depends(src, depends);

  // REG rows mark the flow and anti dependences of their var as regular;
  // those of each loop and variable are gathered once.
  std::unordered_map<const Loop*, std::unordered_map<const Var*, std::vector<Depend*>>> flow_anti;
  for (Loop& l : loops())
    for (Depend& d : l.depends)
      if (d.kind == DEP_FLOW || d.kind == DEP_ANTI) flow_anti[&l][d.var].push_back(&d);
  bool var_reported = false;
  for (int row = 0; row < depends.rows; ++row) {
    const char* type = depends.cell(row, 2);
    if (!type || std::string(type) != "REG" || depends.is_null(row, 3)) continue;
    Var* v = var_of_cell(src, depends, row, 3, var_reported, "depends");
    if (!v) continue;
    Loop* l = find_loop(depends.as_int(row, 1));
    if (!l) {
      std::printf("no such loop id, but is in depends\n");
      continue;
    }
    auto of_loop = flow_anti.find(l);
    if (of_loop == flow_anti.end()) continue;
    auto of_var = of_loop->second.find(v);
    if (of_var == of_loop->second.end()) continue;
    for (Depend* d : of_var->second) {
      d->sub = RED_REGULAR;
      TextLine().text("loop ").number(l->line).text(" mark as regular\n").write();
    }
  }

  read_reduction_ops(src);

  DependsById by_id;
  QueryResult r;
  read_table_cols("dep_redloc", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    Var* v = find_var(icell(r, row, 1));
    if (!v) {
      std::printf("smth wrong with redloc\n");
      continue;
    }
    int dims = icell(r, row, 2);
    for (Depend* d : by_id.of(icell(r, row, 0))) {
      d->loc_var = v;
      d->loc_dims = dims;
    }
  }

  read_table_cols("dep_usage", 2, r);
  for (int row = 0; row < r.rows; ++row) {
    int use = icell(r, row, 1);
    for (Depend* d : by_id.of(icell(r, row, 0))) d->usages.push_back(use);
  }
}

// A write in a loop clears not_write_in_loops, and priv unless the loop
// makes the variable private before the user forbids it; `same` tells
// which variables a dependence of the loop speaks for.
template <typename Same>
void write_in_loop(const Loop& l, const VarAccess& a, Same same) {
  if (a.mode != 'W' || !a.var) return;
  a.var->not_write_in_loops = 0;
  if (!a.var->priv) return;
  bool keep = false;
  for (const Depend& d : l.depends) {
    if (!same(d.var, a.var)) continue;
    if (d.kind == DEP_PRIV) {
      keep = true;
      break;
    }
    if (d.kind == DEP_NO_PRIV) break;
  }
  if (!keep) a.var->priv = 0;
}

void derive_write_flags() {
  for (Loop& l : loops()) {
    if (!l.parent) continue;
    for (const VarAccess& a : l.var_access) write_in_loop(l, a, [](const Var* d, const Var* v) { return d == v; });
  }
}

void merged_write_flags(const Loop* l) {
  if (l->parent)
    for (const VarAccess& a : l->var_access) {
      if (a.that) continue;  // a copy of an inner loop's access: seen there
      write_in_loop(*l, a, same_storage);
    }
  for (const Loop* c : l->children) merged_write_flags(c);
}

void load_user_depends() {
  QueryResult r;
  read_table_cols("dep_user", 1, r);
  // The loops holding a record of each id, in load order; records are only
  // taken away below, so the first of them that still holds it is the one.
  std::unordered_map<int, std::vector<Loop*>> holders;
  for (Loop& c : loops())
    for (const Depend& k : c.depends) {
      std::vector<Loop*>& h = holders[k.id];
      if (h.empty() || h.back() != &c) h.push_back(&c);
    }
  for (int row = 0; row < r.rows; ++row) {
    int id = icell(r, row, 0);
    Loop* l = nullptr;
    Depend* d = nullptr;
    auto held = holders.find(id);
    if (held != holders.end())
      for (Loop* c : held->second) {
        for (Depend& k : c->depends)
          if (k.id == id) {
            d = &k;
            break;
          }
        if (d) {
          l = c;
          break;
        }
      }
    if (!d) {
      std::printf("smth wrong\n");
      continue;
    }
    if (d->kind != DEP_RED) continue;
    const Var* v = d->var;
    int sub = d->sub;
    for (auto it = l->depends.begin(); it != l->depends.end();) {
      if (it->kind == DEP_RED && it->var == v && it->sub != sub && it->id != id)
        it = l->depends.erase(it);
      else
        ++it;
    }
  }

  for (Loop& l : loops())
    for (const Depend& d : l.depends) {
      if (d.kind != DEP_RED || !d.var) continue;
      d.var->reduction = 1;
      if ((d.sub == RED_MAXLOC || d.sub == RED_MINLOC) && d.loc_var) d.loc_var->reduction = 1;
    }
}

}  // namespace

void derive_merged_write_flags(const Loop* root) {
  if (root) merged_write_flags(root);
}

void load_uses(LoadState& st) {
  load_usages(st);
  load_io();
  read_arguments(expert_source());
  load_depends();
  derive_write_flags();
  load_user_depends();
}

}  // namespace txm::expert
