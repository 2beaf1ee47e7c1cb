#include "analyser/loader.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analyser/analyser_state.h"
#include "analyser/depend_rows.h"
#include "model/table_rows.h"
#include "analyser/user_dirs.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/list_print.h"
#include "model/loader.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm {
namespace sorvik {

namespace {

// Id look-ups of the loading, first record of an id wins.
std::unordered_map<int, Var*> var_by_id;
std::unordered_map<int, Expression*> expr_by_id;
std::unordered_map<int, Loop*> loop_by_id;
std::unordered_map<int, Loop*> loop_by_oper;

template <typename T>
T* lookup(const std::unordered_map<int, T*>& m, int id) {
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

Var* find_var(int id) { return lookup(var_by_id, id); }
Expression* find_expr(int id) { return lookup(expr_by_id, id); }
Loop* find_loop(int id) { return lookup(loop_by_id, id); }

Routine* routine_of_tree(Loop* loop) {
  while (loop && loop->parent) loop = loop->parent;
  if (!loop) return nullptr;
  for (Routine& r : routines)
    if (r.root == loop) return &r;
  return nullptr;
}

void load_vars() {
  TableRows t = read_rows("vars");
  int arrays = 0, dims = 0;
  for (int r = 0; r < t.rows; ++r) {
    Var v;
    v.id = t.as_int(r, 0);
    v.name = t.cell(r, 1) ? t.cell(r, 1) : "";
    v.routine = t.as_int(r, 2);
    v.type = t.cell(r, 3) ? t.cell(r, 3) : "";
    v.elem_size = v.type == "REAL*8" ? 8 : 4;
    v.rank = t.as_int(r, 4);
    v.assoc_group = static_cast<int>(vars.size()) + 1;
    v.priv = 0;
    if (v.rank > 0) {
      ++arrays;
      dims += v.rank;
    }
    vars.push_back(v);
    var_by_id.emplace(vars.back().id, &vars.back());
  }
  std::printf("in DB %d arrays, vars=%d  total dims=%d\n", arrays, t.rows, dims);
}

void load_equivalences() {
  TableRows eq = read_rows("equid");
  std::unordered_map<int, size_t> group_of;
  for (int r = 0; r < eq.rows; ++r) {
    group_of.emplace(eq.as_int(r, 0), associations.size());
    associations.emplace_back();
  }
  TableRows ev = read_rows("equvars");
  for (int r = 0; r < ev.rows; ++r) {
    auto g = group_of.find(ev.as_int(r, 0));
    Var* v = find_var(ev.as_int(r, 1));
    if (g == group_of.end() || !v) fatal_error("smth wrong\n");
    if (g->second >= associations.size()) {
      std::printf("should not to be\n");
      continue;
    }
    associations[g->second].push_back(v);
  }
}

void load_task_variants() {
  TableRows t = read_rows("classes");
  if (t.rows == 0) std::printf("no task variants (classes) in such DB\n");
  for (int r = 0; r < t.rows; ++r) {
    TaskVariant tv;
    tv.id = t.as_int(r, 0);
    tv.name = t.cell(r, 1) ? t.cell(r, 1) : "";
    tv.comment = t.cell(r, 2) ? t.cell(r, 2) : "";
    if (tv.name == "default") default_task = static_cast<int>(task_variants.size());
    task_variants.push_back(tv);
  }
  TableRows s = read_rows("classizes");
  for (int r = 0; r < s.rows; ++r) {
    TaskVariant* tv = nullptr;
    for (TaskVariant& x : task_variants)
      if (x.id == s.as_int(r, 0)) {
        tv = &x;
        break;
      }
    if (!tv) continue;  // a value of no known variant
    TaskValue val;
    int var_id = s.as_int(r, 1);
    val.var = find_var(var_id);
    if (val.var)
      val.var_name = val.var->name;
    else
      std::printf("Error! No such var in task var %d\n", var_id);
    val.value = s.as_int(r, 2);
    tv->values.push_back(val);
  }
  if (default_task < 0) {
    std::printf("ERROR: No default task\n");
    TaskVariant empty;
    empty.id = 0;
    empty.name = "empty";
    task_variants.push_back(empty);
    default_task = static_cast<int>(task_variants.size()) - 1;
  }
}

std::unordered_map<int, Monom> load_monoms() {
  std::unordered_map<int, Monom> monoms;
  TableRows t = read_rows("monoms");
  bool reported = false;
  for (int r = 0; r < t.rows; ++r) {
    Monom m;
    m.id = t.as_int(r, 0);
    m.coeff = t.as_int(r, 1);
    if (!t.is_null(r, 2)) {
      int var_id = t.as_int(r, 2);
      if (Var* v = find_var(var_id)) {
        m.var = v;
        m.var_name = v->name;
      } else if (!reported) {
        reported = true;
        std::printf(var_id == 0 ? "no such var used in monom, may be used 0 instead NULL\n"
                                : "no such var used in monom\n");
      }
    }
    monoms.emplace(m.id, m);
  }
  return monoms;
}

void load_expressions() {
  TableRows t = read_rows("expressions");
  bool has_whole = false;
  for (int r = 0; r < t.rows; ++r) {
    Expression e;
    e.id = t.as_int(r, 0);
    e.text = t.cell(r, 1) ? t.cell(r, 1) : "";
    if (e.text == ":") has_whole = true;
    expressions.push_back(e);
    expr_by_id.emplace(expressions.back().id, &expressions.back());
  }
  if (!has_whole) {
    Expression e;
    e.id = next_row_id("expressions");
    e.text = ":";
    e.calculated = 0;
    expressions.push_back(e);
    expr_by_id.emplace(e.id, &expressions.back());
    db_insert("expressions", sql_int(e.id) + ", " + sql_text(":"));
  }
  std::printf("in DB %d expr\n", static_cast<int>(expressions.size()));
}

void load_postfix_and_terms(const std::unordered_map<int, Monom>& monoms) {
  TableRows p = read_rows("postfix");
  for (int r = 0; r < p.rows; ++r) {
    Expression* e = find_expr(p.as_int(r, 0));
    if (!e) fatal_error("Smth wrong");
    e->has_postfix = p.cell(r, 1) != nullptr;
    e->postfix = p.cell(r, 1) ? p.cell(r, 1) : "";
  }
  std::unordered_map<const Expression*, size_t> position;
  for (size_t i = 0; i < expressions.size(); ++i) position.emplace(&expressions[i], i);
  TableRows l = read_rows("linexpr");
  for (int r = 0; r < l.rows; ++r) {
    Expression* e = find_expr(l.as_int(r, 0));
    if (!e) fatal_error("ERROR: no such expression\n");
    size_t pos = position[e];
    if (pos % 1000 == 0 && !e->linear) std::printf("i=%d\n", static_cast<int>(pos));
    e->linear = 1;
    auto m = monoms.find(l.as_int(r, 1));
    if (m == monoms.end()) continue;  // a term of no known monom
    e->monoms.push_back(m->second);
  }
}

void load_dims() {
  TableRows t = read_rows("dims");
  for (int r = 0; r < t.rows; ++r) {
    Var* v = find_var(t.as_int(r, 0));
    if (!v) {
      std::printf("Error no such var\n");
      continue;
    }
    if (t.is_null(r, 2)) {
      std::printf("dim of var %s (id=%d) == NULL\n", v->name.c_str(), v->id);
      v->low.push_back(nullptr);
      v->hi.push_back(nullptr);
    } else {
      v->low.push_back(find_expr(t.as_int(r, 2)));
      v->hi.push_back(t.is_null(r, 3) ? nullptr : find_expr(t.as_int(r, 3)));
    }
    v->extent.push_back(-1);
  }
}

void load_loops() {
  TableRows t = read_rows("loops");
  bool reported = false;
  for (int r = 0; r < t.rows; ++r) {
    Loop l;
    l.id = t.as_int(r, 0);
    l.line = t.as_int(r, 1);
    l.last_line = t.as_int(r, 2);
    l.time = 1;
    if (!t.is_null(r, 4)) {
      int var_id = t.as_int(r, 4);
      l.var = find_var(var_id);
      if (l.var) {
        l.var_name = l.var->name;
      } else if (!reported) {
        reported = true;
        std::printf(var_id == 0 ? "no such var used in loop, may be used 0 instead NULL\n"
                                : "no such var used in loop\n");
      }
    }
    if (l.var) {
      l.first = t.is_null(r, 5) ? nullptr : find_expr(t.as_int(r, 5));
      l.last = t.is_null(r, 6) ? nullptr : find_expr(t.as_int(r, 6));
      l.step = t.is_null(r, 7) ? nullptr : find_expr(t.as_int(r, 7));
    } else if (!t.is_null(r, 5) || !t.is_null(r, 6) || !t.is_null(r, 7)) {
      std::printf("err in DB - smth wrong\n");
    }
    loops.push_back(l);
    loop_by_id.emplace(loops.back().id, &loops.back());
  }
  std::printf("in DB %d loops\n", t.rows);

  TableRows tree = read_rows("looptree");
  for (int r = 0; r < tree.rows; ++r) {
    Loop* self = find_loop(tree.as_int(r, 0));
    if (!self) {
      std::printf("no such loop id, but is in looptree\n");
      continue;
    }
    bool tight = tree.as_int(r, 2) == 1;
    if (tree.is_null(r, 1)) {
      self->tightly = tight;
      continue;
    }
    Loop* parent = find_loop(tree.as_int(r, 1));
    if (!parent) {
      std::printf("no such parent loop id, but is in looptree\n");
      continue;
    }
    self->parent = parent;
    self->tightly = tight;
    parent->children.push_back(self);
    if (tight) parent->time = 0;
  }
}

void load_routines() {
  TableRows t = read_rows("routines");
  for (int r = 0; r < t.rows; ++r) {
    Routine u;
    u.id = t.as_int(r, 0);
    u.name = t.cell(r, 1) ? t.cell(r, 1) : "";
    if (t.is_null(r, 2)) {
      u.file = u.line = u.last_var_line = -1;
    } else {
      u.file = t.as_int(r, 2);
      u.line = t.as_int(r, 3);
      u.last_var_line = t.as_int(r, 4);
    }
    if (!t.is_null(r, 5)) {
      u.root = find_loop(t.as_int(r, 5));
      if (u.root) std::printf("Routine[%d] %s\n", u.id, u.name.c_str());
    }
    routines.push_back(u);
  }
  std::printf("in DB %d routines\n", t.rows);

  TableRows d = read_rows("dummies");
  for (int r = 0; r < d.rows; ++r) {
    Routine* u = nullptr;
    for (Routine& x : routines)
      if (x.id == d.as_int(r, 0)) {
        u = &x;
        break;
      }
    Var* v = find_var(d.as_int(r, 1));
    int pos = d.as_int(r, 2);
    if (!u || !v || pos < 1) continue;
    size_t p = static_cast<size_t>(pos);
    if (u->dummies.size() < p) u->dummies.resize(p, nullptr);
    u->dummies[p - 1] = v;
  }
}

struct CommonBlock {
  int id = 0;
  std::vector<int> defs;
  bool once = true;
};

void load_commons() {
  std::vector<CommonBlock> blocks;
  TableRows decl = read_rows("comdecl");
  for (int r = 0; r < decl.rows; ++r) {
    int com = decl.as_int(r, 1), def = decl.as_int(r, 2);
    CommonBlock* b = nullptr;
    for (CommonBlock& x : blocks)
      if (x.id == com) b = &x;
    if (!b) {
      blocks.push_back(CommonBlock{com, {def}, true});
    } else {
      b->defs.push_back(def);
      b->once = false;
    }
  }
  std::vector<int> bad_defs;
  for (int r = 0; r < decl.rows; ++r) {
    int com = decl.as_int(r, 1);
    for (CommonBlock& b : blocks)
      if (b.id == com && !b.once) bad_defs.push_back(decl.as_int(r, 2));
  }
  std::vector<int> ids;
  std::vector<std::vector<int>> def_lists;
  std::vector<Flag> marks;
  for (const CommonBlock& b : blocks) {
    ids.push_back(b.id);
    def_lists.push_back(b.defs);
    marks.push_back(b.once ? 1 : 0);
  }
  std::printf("com_id ");
  print_int_list(ids);
  std::printf("assoc_one_id ");
  print_int_lists(def_lists);
  std::printf("com_def_bad ");
  print_int_list(bad_defs);
  std::printf("good_com ");
  print_flag_list(marks);

  TableRows cv = read_rows("comvars");
  for (int r = 0; r < cv.rows; ++r) {
    int def = cv.as_int(r, 0);
    const CommonBlock* b = nullptr;
    for (const CommonBlock& x : blocks)
      for (int d : x.defs)
        if (d == def) b = &x;
    if (!b || b->defs.size() < 2) continue;
    Var* v = find_var(cv.as_int(r, 1));
    if (!v || v->rank == 0) continue;
    bool joined = false;
    for (auto& g : associations) {
      for (Var* m : g)
        if (m && m->name == v->name) {
          g.push_back(v);
          joined = true;
          break;
        }
      if (joined) break;
    }
    if (!joined) associations.push_back({v});
  }
  for (auto& g : associations) {
    if (g.empty() || !g[0]) continue;
    for (Var* m : g)
      if (m) m->assoc_group = g[0]->assoc_group;
  }
  std::printf("associates\n");
  for (const auto& g : associations) {
    for (const Var* m : g) {
      if (m)
        std::printf("%d.%s  ", m->routine, m->name.c_str());
      else
        std::printf("NULL ");
    }
    std::printf("\n");
  }
}

void load_operators() {
  TableRows t = read_rows("operators");
  bool reported = false;
  for (int r = 0; r < t.rows; ++r) {
    int id = t.as_int(r, 0);
    int line = t.as_int(r, 2);
    if (t.is_null(r, 1)) {
      std::printf("Find operator in NULL loop - impossible - So ignore it\n");
      continue;
    }
    Loop* l = find_loop(t.as_int(r, 1));
    if (!l) {
      if (!reported) std::printf("no such loop id, but is in operator table\n");
      reported = true;
      continue;
    }
    if (line < l->line) {
      std::printf("ANALYZE ERROR: loop on line %d have inside operator, which is on line %d\n", l->line, line);
      std::printf("So xp will ignore it\n");
      continue;
    }
    l->oper_ids.push_back(id);
    l->oper_lines.push_back(line);
    loop_by_oper.emplace(id, l);
    if (line == l->line && l->header_oper < 0) l->header_oper = id;
    Routine* u = routine_of_tree(l);
    if (!u) {
      std::printf("Cannot find routine during line number calculation of the body\n");
    } else if (u->first_oper_line < 0 || line < u->first_oper_line) {
      u->first_oper_line = line;
      u->first_oper = id;
    }
  }
  for (const Routine& u : routines)
    std::printf("routine %s   %d %d %d\n", u.name.c_str(), u.line, u.first_oper_line, u.first_oper);
  std::printf("in DB %d operators\n", t.rows);
}

void load_calls() {
  TableRows t = read_rows("calls");
  for (int r = 0; r < t.rows; ++r) {
    Call c;
    c.id = t.as_int(r, 0);
    c.oper = t.as_int(r, 1);
    if (!t.is_null(r, 2)) {
      int rid = t.as_int(r, 2);
      for (Routine& u : routines)
        if (u.id == rid) {
          c.callee = &u;
          break;
        }
    }
    calls.push_back(c);
  }
  std::printf("in DB %d calls\n", t.rows);
}

void load_io(std::unordered_set<int>& io_opers) {
  TableRows t = read_rows("io");
  for (int r = 0; r < t.rows; ++r) {
    int oper = t.as_int(r, 0);
    io_opers.insert(oper);
    Loop* l = loop_of_oper(oper);
    if (l && t.as_int(r, 1) != 0) l->has_io = 1;
  }
}

void load_branches() {
  TableRows t = read_rows("branches");
  int noted = 1;
  std::unordered_set<int> loop_first_opers;
  for (const Loop& l : loops)
    if (!l.oper_ids.empty()) loop_first_opers.insert(l.oper_ids[0]);
  for (int r = 0; r < t.rows; ++r) {
    int self = t.as_int(r, 0), next = t.as_int(r, 1);
    for (Call& c : calls)
      if (c.oper == self) c.branch_link = noted;
    noted = self;
    if (loop_first_opers.count(next)) noted = next;
  }
}

void load_usages(const std::unordered_set<int>& io_opers) {
  AnalyserState& st = analyser_state();
  TableRows u = read_rows("usage");
  std::printf("in DB %d usages\n", u.rows);
  TableRows ix = read_rows("indexes");
  std::unordered_map<int, std::vector<Expression*>> index_of;
  for (int r = 0; r < ix.rows; ++r) index_of[ix.as_int(r, 0)].push_back(find_expr(ix.as_int(r, 2)));
  std::unordered_set<int> call_opers;
  for (const Call& c : calls) call_opers.insert(c.oper);

  bool loop_reported = false;
  for (int r = 0; r < u.rows; ++r) {
    int id = u.as_int(r, 0);
    int oper = u.as_int(r, 1);
    int var_id = u.as_int(r, 2);
    st.usage_ids.insert(id);
    Var* v = find_var(var_id);
    if (!v) {
      std::printf("ERROR no such variable (varid=%d), which used in VarAccess, usage_id=%d operator\n", var_id, id);
      continue;
    }
    VarAccess a;
    a.id = id;
    a.var = v;
    a.oper = oper;
    const char* mode = u.cell(r, 3);
    a.mode = !mode ? 'x' : (std::string(mode) == "WRITE" ? 'W' : 'R');
    auto it = index_of.find(id);
    if (it != index_of.end()) a.index = it->second;
    Loop* l = loop_of_oper(oper);
    for (const Expression* e : a.index) {
      if (e && !e->monoms.empty()) continue;
      const char* text = e ? e->text.c_str() : "";
      if (l) {
        int line = 0;
        for (size_t k = 0; k < l->oper_ids.size(); ++k)
          if (l->oper_ids[k] == oper) line = l->oper_lines[k];
        std::printf("ERROR: Not liniar usage in line %d  expr='%s'\n", line, text);
      } else {
        std::printf("ERROR: Not liniar usage in oper %d  expr='%s'\n", oper, text);
      }
      break;
    }
    if (!l) {
      if (!loop_reported) std::printf("no such loop id, but is in usage\n");
      loop_reported = true;
      continue;
    }
    bool empty_first = a.index.empty() || !a.index[0] || a.index[0]->text.empty();
    if (v->rank != 0 && empty_first && !call_opers.count(oper) && !io_opers.count(oper) && !loop_reported) {
      int line = 0;
      for (size_t k = 0; k < l->oper_ids.size(); ++k)
        if (l->oper_ids[k] == oper) line = l->oper_lines[k];
      std::printf("WARNING: Empty expr in line=%d - assumed as use of whole array (not call or io)\n", line);
    }
    l->var_access.push_back(a);
  }
  // The header of every loop writes its variable; such an access gets an id
  // of its own so that its dep_usage rows name it.
  for (Loop& l : loops) {
    if (!l.var) continue;
    bool present = false;
    for (const VarAccess& a : l.var_access)
      if (a.mode == 'W' && a.var == l.var && a.oper == l.header_oper && a.index.empty()) present = true;
    if (present) continue;
    VarAccess a;
    a.id = next_usage_id();
    a.var = l.var;
    a.mode = 'W';
    a.oper = l.header_oper;
    l.var_access.push_back(a);
  }
  std::printf("in DB %d indexpr\n", ix.rows);

  TableRows up = read_rows("usage_up");
  for (int r = 0; r < up.rows; ++r) st.usage_up_ids.insert(up.as_int(r, 0));
  if (!st.usage_up_ids.empty()) {
    for (Loop& l : loops) {
      for (auto it2 = l.var_access.begin(); it2 != l.var_access.end();) {
        if (st.usage_up_ids.count(it2->id))
          it2 = l.var_access.erase(it2);
        else
          ++it2;
      }
    }
  }
  st.usage_up_present = up.rows > 0;
}

void load_arguments() {
  TableRows t = read_rows("arguments");
  std::unordered_map<int, Call*> call_by_id;
  for (Call& c : calls) call_by_id.emplace(c.id, &c);
  for (int r = 0; r < t.rows; ++r) {
    Call* c = lookup(call_by_id, t.as_int(r, 0));
    if (!c) continue;
    int expr_id = t.as_int(r, 2);
    Expression* e = find_expr(expr_id);
    if (!e) std::printf("error Analyzer - no expr with id=%d\n", expr_id);
    c->args.push_back(e);
  }
  TableRows eu = read_rows("expr_usage");
  for (int r = 0; r < eu.rows; ++r) {
    int expr_id = eu.as_int(r, 0);
    Call* holder = nullptr;
    for (Call& c : calls) {
      for (const Expression* a : c.args)
        if (a && a->id == expr_id) {
          holder = &c;
          break;
        }
      if (holder) break;
    }
    if (!holder) {
      std::printf("smth wrong\n");
      continue;
    }
    if (holder->callee) continue;
    Loop* l = loop_of_oper(holder->oper);
    if (!l) {
      std::printf("Smth wrong\n");
      continue;
    }
    for (const VarAccess& a : l->var_access)
      if (a.oper == holder->oper && a.var && a.var->rank != 0) a.var->call_restrict = 1;
  }
}

void load_depends() {
  TableRows t = read_rows("depends");
  bool var_reported = false, loop_reported = false;
  for (int r = 0; r < t.rows; ++r) {
    int kind = depend_kind_code(t.cell(r, 2));
    if (kind < 0) continue;  // REG and words of no known kind
    Depend d;
    d.id = t.as_int(r, 0);
    d.kind = kind;
    d.sub = RED_NONE;
    if (t.is_null(r, 3)) {
      d.dim = 0;
    } else {
      int var_id = t.as_int(r, 3);
      d.var = find_var(var_id);
      if (d.var) {
        d.var_name = d.var->name;
        if (kind == DEP_PRIV) d.var->priv = 1;
      } else if (!var_reported) {
        var_reported = true;
        std::printf(var_id == 0 ? "no such var used in depends, may be used 0 instead NULL\n"
                                : "no such var used in depends\n");
      }
      d.dim = t.as_int(r, 4);
    }
    Loop* l = find_loop(t.as_int(r, 1));
    if (!l) {
      if (!loop_reported) std::printf("no such loop id, but is in depends\n");
      loop_reported = true;
      continue;
    }
    if (kind == DEP_RED) {
      bool no_priv = false;
      for (const Depend& x : l->depends)
        if (x.kind == DEP_NO_PRIV && x.var == d.var) no_priv = true;
      if (no_priv) {
        std::printf("USER set NO_PRIVATE, but in DB was set reduction in loop %d\n", l->line);
        continue;
      }
    }
    l->depends.push_back(d);
  }

  std::unordered_multimap<int, Depend*> by_id;
  for (Loop& l : loops)
    for (Depend& d : l.depends) by_id.emplace(d.id, &d);
  TableRows ops = read_rows("dep_redop");
  for (int r = 0; r < ops.rows; ++r) {
    int code = reduction_op_code(ops.cell(r, 1));
    if (code < 0) continue;  // a word of no known operation
    auto range = by_id.equal_range(ops.as_int(r, 0));
    for (auto it = range.first; it != range.second; ++it) it->second->sub = code;
  }
}

// A reduction of a tightly nested loop is one of the whole nest.
void reductions_up_tight_nests() {
  for (Loop& l : loops) {
    for (size_t i = 0; i < l.depends.size(); ++i) {
      if (l.depends[i].kind != DEP_RED) continue;
      Depend rec = l.depends[i];
      for (Loop* cur = &l; cur->tightly && cur->parent; cur = cur->parent) {
        bool found = false;
        for (const Depend& x : cur->parent->depends)
          if (x.kind == rec.kind && x.sub == rec.sub && x.var == rec.var) found = true;
        if (found) continue;
        std::printf("ERROR in BD: REDUCTION not set for loop nest\n");
        add_depend_from_record(rec, cur->parent);
      }
    }
  }
}

void clear_lookups() {
  var_by_id.clear();
  expr_by_id.clear();
  loop_by_id.clear();
  loop_by_oper.clear();
}

}  // namespace

Loop* loop_of_oper(int oper) { return lookup(loop_by_oper, oper); }

void get_tables() {
  task_variants.clear();
  loops.clear();
  expressions.clear();
  routines.clear();
  vars.clear();
  calls.clear();
  clear_lookups();
  open_program_db();

  std::printf("in DB %d comm blocks\n", read_rows("comid").rows);
  load_vars();
  load_equivalences();
  load_task_variants();
  std::unordered_map<int, Monom> monoms = load_monoms();
  load_expressions();
  load_postfix_and_terms(monoms);
  load_dims();
  load_loops();
  load_routines();
  load_commons();
  load_operators();
  load_calls();
  std::unordered_set<int> io_opers;
  load_io(io_opers);
  load_branches();
  user_directive_pass();
  load_usages(io_opers);
  load_arguments();
  load_depends();
  reductions_up_tight_nests();
  db_close();
}

}  // namespace sorvik
}  // namespace txm
