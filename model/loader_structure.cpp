// The program's structure: variables, task variants, expressions, loops and
// their tree, program units, storage associations, operators, user
// directives and calls.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/expressions.h"
#include "model/fatal.h"
#include "model/list_print.h"
#include "model/loader.h"
#include "model/loader_internal.h"
#include "model/read_table.h"
#include "model/user_dir.h"
#include "progdb/quote.h"

namespace txm {
namespace loader {

// Ids are compared one by one, so the first record with the id wins. The pointer may be kept,
// since vars is a deque and later appends leave it valid.
Var* find_var(int id) {
  for (Var& v : vars)
    if (v.id == id) return &v;
  return nullptr;
}

// The same search giving a position, with -1 for an unknown id.
int find_var_pos(int id) {
  for (size_t i = 0; i < vars.size(); ++i)
    if (vars[i].id == id) return static_cast<int>(i);
  return -1;
}

Loop* find_loop(int id) {
  for (Loop& l : loops)
    if (l.id == id) return &l;
  return nullptr;
}

Routine* find_routine(int id) {
  for (Routine& r : routines)
    if (r.id == id) return &r;
  return nullptr;
}

// Loops are searched in list order and their operators in stored order. index may be null, and it
// is written only when the operator is found.
Loop* loop_of_oper(int oper, size_t* index) {
  for (Loop& l : loops)
    for (size_t k = 0; k < l.oper_ids.size(); ++k)
      if (l.oper_ids[k] == oper) {
        if (index) *index = k;
        return &l;
      }
  return nullptr;
}

// Works because load_operators appends to oper_ids and oper_lines together, so one index serves
// both. Gives -1 when no loop holds the operator.
int oper_line(int oper) {
  size_t k = 0;
  Loop* l = loop_of_oper(oper, &k);
  return l && k < l->oper_lines.size() ? l->oper_lines[k] : -1;
}

namespace {

// A var cell of monoms or loops: NULL is none; an unknown id is none, and
// the first such row is reported.
Var* var_of_cell(const QueryResult& r, int row, int col, bool& reported, const char* what) {
  if (is_null(r, row, col)) return nullptr;
  int id = icell(r, row, col);
  Var* v = find_var(id);
  // The caller owns the flag and keeps one per table, so a table with many unknown ids prints a
  // single message.
  if (!v && !reported) {
    reported = true;
    if (id == 0)
      std::printf("no such var used in %s, may be used 0 instead NULL\n", what);
    else
      std::printf("no such var used in %s\n", what);
  }
  return v;
}

// Searches the loaded expressions, so load_expressions must run before any caller of this.
Expression* expr_of_cell(const QueryResult& r, int row, int col) {
  return is_null(r, row, col) ? nullptr : find_expr_by_id(icell(r, row, col));
}

// The comid table is read for its row count alone; the same result object is then reused for vars.
void load_vars() {
  QueryResult r;
  read_table_cols("comid", 1, r);
  std::printf("in DB %d comm blocks\n", r.rows);

  read_table_cols("vars", 5, r);
  int arrays = 0, total_dims = 0;
  for (int row = 0; row < r.rows; ++row) {
    Var v;
    v.id = icell(r, row, 0);
    v.name = cell_text(r.cell(row, 1));
    v.routine = icell(r, row, 2);
    v.type = cell_text(r.cell(row, 3));
    v.rank = icell(r, row, 4);
    // Only the exact text "REAL*8" gives 8; any other type text gets 4.
    v.elem_size = v.type == "REAL*8" ? 8 : 4;
    // Numbered from the size before the append, so with vars empty at the start the first variable
    // gets 1, the second 2. Each variable thus starts in a group of its own, until load_commons
    // merges the numbers.
    v.assoc_group = static_cast<int>(vars.size()) + 1;
    if (v.rank != 0) {
      ++arrays;
      total_dims += v.rank;
    }
    vars.push_back(v);
  }
  std::printf("in DB %d arrays, vars=%d  total dims=%d\n", arrays, r.rows, total_dims);

  // The template variable; it repeats the last id, so it is found by name only.
  Var t;
  // If the last row has id 57, this record has id 57 too, and find_var(57) still stops at the real
  // row because that stands earlier. It must therefore stay behind the rows.
  t.id = vars.empty() ? 0 : vars.back().id;
  t.name = "TXM_XP_TEMP";
  t.type = "TEMPLATE";
  t.routine = -1;
  t.elem_size = 0;
  t.rank = 0;
  t.assoc_group = static_cast<int>(vars.size()) + 1;
  vars.push_back(t);
}

// Each equid row adds one id and one empty group, so position k in equiv_ids is also the group's
// index in associations. That holds only if associations is empty on entry.
void load_equivalences() {
  QueryResult r;
  std::vector<int> equiv_ids;
  read_table_cols("equid", 1, r);
  for (int row = 0; row < r.rows; ++row) {
    equiv_ids.push_back(icell(r, row, 0));
    associations.emplace_back();
  }
  read_table_cols("equvars", 2, r);
  for (int row = 0; row < r.rows; ++row) {
    int group = -1;
    for (size_t k = 0; k < equiv_ids.size(); ++k)
      if (equiv_ids[k] == icell(r, row, 0)) {
        group = static_cast<int>(k);
        break;
      }
    int pos = find_var_pos(icell(r, row, 1));
    // An equvars row with an unknown group or an unknown variable ends the process, unlike most
    // bad rows in these tables, which are reported or skipped.
    if (group < 0 || pos < 0) fatal_error("smth wrong\n");
    if (static_cast<size_t>(group) >= associations.size()) {
      std::printf("should not to be\n");
      continue;
    }
    associations[static_cast<size_t>(group)].push_back(&vars[static_cast<size_t>(pos)]);
  }
}

void load_task_variants() {
  QueryResult r;
  read_table_cols("classes", 3, r);
  if (r.columns == 0) std::printf("no task variants (classes) in such DB\n");
  for (int row = 0; row < r.rows; ++row) {
    TaskVariant t;
    t.id = icell(r, row, 0);
    t.name = cell_text(r.cell(row, 1));
    t.comment = cell_text(r.cell(row, 2));
    // Stores the position in task_variants, not the id. It is taken before the append, so it is
    // the index this variant is about to get; a later row named "default" replaces it.
    if (t.name == "default") default_task = static_cast<int>(task_variants.size());
    task_variants.push_back(t);
  }
  read_table_cols("classizes", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    TaskVariant* t = nullptr;
    for (TaskVariant& c : task_variants)
      if (c.id == icell(r, row, 0)) {
        t = &c;
        break;
      }
    // Values of a variant that classes does not list are dropped without a message.
    if (!t) continue;
    TaskValue tv;
    int var_id = icell(r, row, 1);
    // An unknown variable is reported but its value is still stored, with a null var and an empty
    // name, so readers of values must expect a null there.
    tv.var = find_var(var_id);
    if (tv.var)
      tv.var_name = tv.var->name;
    else
      std::printf("Error! No such var in task var %d\n", var_id);
    tv.value = icell(r, row, 2);
    t->values.push_back(tv);
  }
  // Still -1 only when no row was named "default", provided it was -1 before the load.
  if (default_task == -1) {
    std::printf("ERROR: No default task\n");
    TaskVariant t;
    t.id = 0;
    t.name = "empty";
    task_variants.push_back(t);
    default_task = 0;
  }
}

// Monoms are gathered in a local list first, because the linexpr rows at the end copy them into
// the expressions. The postfix and linexpr steps look expressions up by id, so the expressions
// rows have to be in place before them.
void load_expressions() {
  QueryResult r;
  std::vector<Monom> monom_list;
  read_table_cols("monoms", 3, r);
  bool reported = false;
  for (int row = 0; row < r.rows; ++row) {
    Monom m;
    m.id = icell(r, row, 0);
    m.coeff = icell(r, row, 1);
    m.var = var_of_cell(r, row, 2, reported, "monom");
    if (m.var) m.var_name = m.var->name;
    monom_list.push_back(m);
  }

  read_table_cols("expressions", 2, r);
  bool has_colon = false;
  for (int row = 0; row < r.rows; ++row) {
    Expression e;
    e.id = icell(r, row, 0);
    e.text = cell_text(r.cell(row, 1));
    if (e.text == ":") has_colon = true;
    expressions.push_back(e);
  }
  // Makes sure a ":" expression exists both in memory and in the database. The id is one above the
  // highest in the table: with 40 as the maximum the new row gets 41.
  if (!has_colon) {
    Expression e;
    e.id = static_cast<int>(db_max_id("expressions") + 1);
    e.text = ":";
    e.calculated = 0;
    expressions.push_back(e);
    db_insert("expressions", sql_int(e.id) + ", " + sql_text(e.text));
  }
  std::printf("in DB %d expr\n", static_cast<int>(expressions.size()));

  read_table_cols("postfix", 2, r);
  for (int row = 0; row < r.rows; ++row) {
    Expression* e = find_expr_by_id(icell(r, row, 0));
    if (!e) fatal_error("Smth wrong");
    // Keeps a NULL postfix apart from an empty one, which the text alone could not show.
    e->has_postfix = r.cell(row, 1) != nullptr;
    e->postfix = cell_text(r.cell(row, 1));
  }

  read_table_cols("linexpr", 2, r);
  for (int row = 0; row < r.rows; ++row) {
    int expr_id = icell(r, row, 0);
    // Searched by position rather than through find_expr_by_id because the progress message below
    // needs the index.
    size_t pos = 0;
    while (pos < expressions.size() && expressions[pos].id != expr_id) ++pos;
    if (pos == expressions.size()) fatal_error("ERROR: no such expression\n");
    const Monom* m = nullptr;
    for (const Monom& c : monom_list)
      if (c.id == icell(r, row, 1)) {
        m = &c;
        break;
      }
    // Skipped before the expression is marked, so an expression whose rows all name unknown monoms
    // stays not linear.
    if (!m) continue;
    Expression& e = expressions[pos];
    // A progress line for positions 0, 1000, 2000 and so on, printed only the first time such an
    // expression gets a term.
    if (pos % 1000 == 0 && !e.linear) std::printf("i=%d\n", static_cast<int>(pos));
    e.linear = 1;
    // The monom is copied, so the local list may go away. Several rows for one expression add
    // their terms in row order.
    e.monoms.push_back(*m);
  }
}

// Each row adds one dimension to its variable, in row order; column 1 is not consulted.
void load_dims() {
  QueryResult r;
  read_table_cols("dims", 4, r);
  for (int row = 0; row < r.rows; ++row) {
    Var* v = find_var(icell(r, row, 0));
    if (!v) {
      std::printf("Error no such var\n");
      continue;
    }
    // A NULL lower bound makes both bounds null, whatever the upper cell holds.
    if (is_null(r, row, 2)) {
      std::printf("dim of var %s (id=%d) == NULL\n", v->name.c_str(), v->id);
      v->low.push_back(nullptr);
      v->hi.push_back(nullptr);
    } else {
      v->low.push_back(expr_of_cell(r, row, 2));
      v->hi.push_back(expr_of_cell(r, row, 3));
    }
    // Pushed for both cases so that low, hi and extent keep one entry per dimension at the same
    // index. No size is worked out here.
    v->extent.push_back(-1);
  }
}

// All loops are appended before looptree is read, so a child may name a parent from any row, and
// the parent and child pointers refer to records already in their final place.
void load_loops() {
  QueryResult r;
  read_table_cols("loops", 8, r);
  bool reported = false;
  for (int row = 0; row < r.rows; ++row) {
    Loop l;
    l.id = icell(r, row, 0);
    l.line = icell(r, row, 1);
    l.last_line = icell(r, row, 2);
    l.time = static_cast<int>(cell_long(r.cell(row, 3), 0));
    l.var = var_of_cell(r, row, 4, reported, "loop");
    // The bounds are resolved only for a loop with a known variable. Otherwise they stay null, and
    // any bound cell that is filled is reported.
    if (l.var) {
      l.var_name = l.var->name;
      l.first = expr_of_cell(r, row, 5);
      l.last = expr_of_cell(r, row, 6);
      l.step = expr_of_cell(r, row, 7);
    } else if (!is_null(r, row, 5) || !is_null(r, row, 6) || !is_null(r, row, 7)) {
      std::printf("err in DB - smth wrong\n");
    }
    loops.push_back(l);
  }
  std::printf("in DB %d loops\n", r.rows);

  read_table_cols("looptree", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    Loop* l = find_loop(icell(r, row, 0));
    if (!l) {
      std::printf("no such loop id, but is in looptree\n");
      continue;
    }
    bool tight = icell(r, row, 2) == 1;
    // A NULL parent marks an outermost loop: it keeps parent null, which routine_of_body relies on
    // to stop climbing.
    if (is_null(r, row, 1)) {
      l->tightly = tight;
      continue;
    }
    Loop* p = find_loop(icell(r, row, 1));
    if (!p) {
      std::printf("no such parent loop id, but is in looptree\n");
      continue;
    }
    l->parent = p;
    l->tightly = tight;
    p->children.push_back(l);
    // Replaces the time read from the parent's loops row once one child is tightly nested in it.
    if (tight) p->time = 0;
  }
}

void load_routines() {
  QueryResult r;
  read_table_cols("routines", 6, r);
  for (int row = 0; row < r.rows; ++row) {
    Routine u;
    u.id = icell(r, row, 0);
    u.name = cell_text(r.cell(row, 1));
    // With a NULL file cell the line cells are not read either, and file, line and last_var_line
    // keep their -1.
    if (!is_null(r, row, 2)) {
      u.file = icell(r, row, 2);
      u.line = icell(r, row, 3);
      u.last_var_line = icell(r, row, 4);
    }
    if (!is_null(r, row, 5)) {
      u.root = find_loop(icell(r, row, 5));
      std::printf("Routine[%d] %s\n", u.id, u.name.c_str());
    }
    routines.push_back(u);
  }
  std::printf("in DB %d routines\n", r.rows);

  read_table_cols("dummies", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    Routine* u = find_routine(icell(r, row, 0));
    Var* v = find_var(icell(r, row, 1));
    if (!u || !v) continue;
    int p = icell(r, row, 2);
    if (p < 1) {
      std::printf("Error wrong position %d of a dummy of %s\n", p, u->name.c_str());
      continue;
    }
    size_t n = u->dummies.size();
    size_t pos = static_cast<size_t>(p);
    // Positions count from 1 and rows may come in any order. With no dummies yet, position 3 gives
    // two nulls and then the variable; a later row for position 1 fills the first slot. A repeated
    // position overwrites the earlier variable.
    if (pos > n) {
      u->dummies.resize(pos - 1, nullptr);
      u->dummies.push_back(v);
    } else {
      u->dummies[pos - 1] = v;
    }
  }
}

// COMMON blocks declared in more than one program unit: their arrays of one
// name join one association group.
void load_commons() {
  // One COMMON block with its declarations in row order; once stays 1 while a single declaration
  // has been seen.
  struct Block {
    int com;
    std::vector<int> defs;
    Flag once;
  };
  std::vector<Block> blocks;
  std::vector<int> bad_defs;
  QueryResult r;
  read_table_cols("comdecl", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    int com = icell(r, row, 1), def = icell(r, row, 2);
    Block* b = nullptr;
    for (Block& c : blocks)
      if (c.com == com) b = &c;
    if (!b) {
      blocks.push_back({com, {def}, 1});
    } else {
      b->defs.push_back(def);
      b->once = 0;
    }
  }
  // A second pass, because only after all rows is it known which blocks are declared repeatedly.
  // Rows (block 5, declaration 1), (5, 2), (6, 3) give bad_defs 1 and 2, while block 6 keeps once
  // at 1.
  read_table_cols("comdecl", 3, r);
  for (int row = 0; row < r.rows; ++row)
    for (const Block& b : blocks)
      if (b.com == icell(r, row, 1) && !b.once) bad_defs.push_back(icell(r, row, 2));

  std::vector<int> ids;
  std::vector<std::vector<int>> def_lists;
  std::vector<Flag> marks;
  for (const Block& b : blocks) {
    ids.push_back(b.com);
    def_lists.push_back(b.defs);
    marks.push_back(b.once);
  }
  std::printf("com_id ");
  print_int_list(ids);
  std::printf("assoc_one_id ");
  print_int_lists(def_lists);
  std::printf("com_def_bad ");
  print_int_list(bad_defs);
  std::printf("good_com ");
  print_flag_list(marks);

  read_table_cols("comvars", 2, r);
  for (int row = 0; row < r.rows; ++row) {
    int def = icell(r, row, 0);
    const Block* b = nullptr;
    for (const Block& c : blocks) {
      for (int d : c.defs)
        if (d == def) b = &c;
      // Stops at the first block that holds the declaration.
      if (b) break;
    }
    if (!b || b->defs.size() <= 1) continue;
    Var* v = find_var(icell(r, row, 1));
    if (!v || v->rank == 0) continue;
    // The search covers all associations, the EQUIVALENCE groups included, and compares names
    // only. This is why load_equivalences runs earlier.
    std::vector<Var*>* group = nullptr;
    for (auto& g : associations) {
      for (Var* m : g)
        if (m && m->name == v->name) group = &g;
      if (group) break;
    }
    if (group) {
      group->push_back(v);
    } else {
      bool bad = false;
      for (int d : bad_defs) bad = bad || d == def;
      if (bad) associations.push_back({v});
    }
  }

  // Every member takes the number of its group's first member: numbers 4 and 9 both become 4.
  // Groups are handled in order, so a variable in two of them ends with the later group's number.
  for (auto& g : associations)
    if (!g.empty() && g[0])
      for (Var* m : g)
        if (m) m->assoc_group = g[0]->assoc_group;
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
  std::printf("\n");
}

// Climbs to the outermost loop and looks for the unit that has it as root. Needs the loop tree and
// the routines loaded; null when no unit claims that loop.
Routine* routine_of_body(Loop* l) {
  while (l->parent) l = l->parent;
  for (Routine& u : routines)
    if (u.root == l) return &u;
  return nullptr;
}

void load_operators() {
  QueryResult r;
  read_table_cols("operators", 3, r);
  bool reported = false;
  for (int row = 0; row < r.rows; ++row) {
    int id = icell(r, row, 0);
    int line = icell(r, row, 2);
    if (is_null(r, row, 1)) {
      std::printf("Find operator in NULL loop - impossible - So ignore it\n");
      continue;
    }
    Loop* l = find_loop(icell(r, row, 1));
    if (!l) {
      if (!reported) std::printf("no such loop id, but is in operator table\n");
      reported = true;
      continue;
    }
    Routine* u = routine_of_body(l);
    if (!u) std::printf("Cannot find routine during line number calculation of the body\n");
    // Checked before anything is stored, so a rejected operator can become neither a unit's first
    // operator nor a loop's header.
    if (line < l->line) {
      std::printf("ANALYZE ERROR: loop on line %d have inside operator, which is on line %d\n", l->line, line);
      std::printf("So xp will ignore it\n");
      continue;
    }
    if (u && (u->first_oper < 0 || line < u->first_oper_line)) {
      u->first_oper_line = line;
      u->first_oper = id;
    }
    Loop* owner = l;
    for (Loop* c : l->children)
      if (c->line == line) {
        std::printf("ANALYZE ERROR: oper with loop decription on line %d belongs to outer loop\n", line);
        owner = c;
        break;
      }
    owner->oper_ids.push_back(id);
    owner->oper_lines.push_back(line);
    // Searches all loops, not just the owner, and takes the first on this line. A later operator
    // on the same line replaces the header set here.
    for (Loop& h : loops)
      if (h.line == line) {
        h.header_oper = id;
        break;
      }
  }
  std::printf("in DB %d operators\n", r.rows);
}

void load_user_dirs() {
  QueryResult r;
  read_table_cols("userdir", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    int oper = icell(r, row, 0);
    Loop* l = nullptr;
    // Matches through header_oper, so load_operators must have run.
    for (Loop& c : loops)
      if (c.header_oper == oper) {
        l = &c;
        break;
      }
    std::string word;
    std::vector<std::string> args;
    parse_user_dir(cell_text(r.cell(row, 2)), 0, word, args);
    std::printf("  user_dir %s\n", word.c_str());
    if (word != "loop") continue;
    // Fails only for the word "loop"; a directive with another word has already been passed over,
    // whether or not it stands at a loop.
    if (!l) fatal_error("'cprg loop' not before loop\n");
    if (args.empty()) fatal_error("error in userdir\n");
    // Replaces the default of 10 iterations; an argument that does not begin with a number gives
    // 0.
    l->iter = std::atoi(args[0].c_str());
  }
}

void load_calls(LoadState& st) {
  QueryResult r;
  read_table_cols("calls", 3, r);
  for (int row = 0; row < r.rows; ++row) {
    Call c;
    c.id = icell(r, row, 0);
    c.oper = icell(r, row, 1);
    c.callee = is_null(r, row, 2) ? nullptr : find_routine(icell(r, row, 2));
    calls.push_back(c);
  }
  std::printf("in DB %d calls\n", r.rows);

  read_table_cols("branches", 3, r);
  // chain carries over from row to row, so the result depends on row order. Take rows (10, 11),
  // (11, 20), (20, 21), where 20 is the first operator of a loop. A call at 10 gets 1, a call at
  // 11 gets 10, and a call at 20 gets 20, because the row before it led into that loop.
  int chain = 1;
  for (int row = 0; row < r.rows; ++row) {
    int self = icell(r, row, 0), next = icell(r, row, 1);
    for (Call& c : calls)
      if (c.oper == self) c.branch_link = chain;
    chain = self;
    for (const Loop& l : loops)
      if (!l.oper_ids.empty() && l.oper_ids[0] == next) {
        chain = next;
        break;
      }
  }

  read_table_cols("io", 2, r);
  for (int row = 0; row < r.rows; ++row) st.io_opers.push_back(icell(r, row, 0));
}

}  // namespace

// The order matters: variables come before all that names them, expressions before dims and loops,
// loops before routines, both before operators, and operators before user directives and branches.
void load_structure(LoadState& st) {
  load_vars();
  load_equivalences();
  load_task_variants();
  load_expressions();
  load_dims();
  load_loops();
  load_routines();
  load_commons();
  load_operators();
  load_user_dirs();
  load_calls(st);
}

}  // namespace loader
}  // namespace txm
