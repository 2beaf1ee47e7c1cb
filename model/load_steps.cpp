/*
 * Fills the run's model from the tables a LoadSource hands out, one step per table or group of
 * tables. Rows become records in the lists of model/globals.h, and the ids in them are turned into
 * pointers through the source's look-ups. A step therefore has to follow those whose records it
 * points to: variables before equivalences, expressions before dims and loops, loops before their
 * tree and the operators, calls before arguments. The flags in src.form choose between variants of
 * a step. A row that cannot be used is passed over, often with a message, while a few faults end
 * the run through fatal_error.
 */
#include "model/load_steps.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "model/fatal.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/list_print.h"
#include "model/vocabulary.h"
#include "progdb/cells.h"
#include "progdb/quote.h"

namespace txm::model {

using namespace progdb;

namespace {

// A NULL cell gives a null pointer without asking the source; otherwise the result is what the
// source finds for the id.
Expression* expr_of_cell(const LoadSource& src, const TableRows& t, int row, int col) {
  return t.is_null(row, col) ? nullptr : src.expr(t.as_int(row, col));
}

// Fortran allows at most 15 dimensions; a count beyond is no array.
constexpr int kMaxRank = 15;

// Ids of the vars rows left out by read_vars: their equivalences are
// passed over, not taken for a broken database.
std::unordered_set<int> skipped_var_ids;

// The columns whose bad cell was reported, "table.column": once each.
std::unordered_set<std::string> reported_columns;

// A numeric cell as the loaders read it; text or a number beyond an int
// (read as 0) is reported with the first row that holds it.
int number_cell(const TableRows& t, int row, int col, const char* table, const char* column,
                const std::string& row_name) {
  const char* cell = t.cell(row, col);
  const int value = t.as_int(row, col);
  // The insert stands last in the condition, so a good or NULL cell does not use up the column's
  // single report.
  if (cell && !cell_is_int(cell) && reported_columns.insert(std::string(table) + "." + column).second)
    std::printf("table %s, row %s, column %s: '%s' is no integer, read as %d\n", table, row_name.c_str(), column, cell,
                value);
  return value;
}

// The dims rows of every array id.
std::unordered_map<int, int> dims_rows_per_var(const LoadSource& src) {
  std::unordered_map<int, int> count;
  TableRows t = src.read("dims", 4);
  // A new key starts at 0; an id without rows stays absent, which rank_usable takes as 0.
  for (int row = 0; row < t.rows; ++row) ++count[t.as_int(row, 0)];
  return count;
}

// A count of dimensions outside any sensible range, or more dimensions
// than bounds rows, would be walked without end: the variable is left out.
bool rank_usable(const Var& v, const std::unordered_map<int, int>& dims_rows) {
  if (v.rank < 0 || v.rank > kMaxRank) {
    std::printf("variable %s (id=%d): %d dimensions out of range, skipped\n", v.name.c_str(), v.id, v.rank);
    return false;
  }
  auto it = dims_rows.find(v.id);
  int given = it == dims_rows.end() ? 0 : it->second;
  // Only a shortage counts: rank 3 with 2 dims rows is left out, rank 2 with 3 rows is kept.
  if (v.rank > given) {
    std::printf("variable %s (id=%d): %d dimensions but %d dims rows, skipped\n", v.name.c_str(), v.id, v.rank, given);
    return false;
  }
  return true;
}

// Reports the first loop found on a cycle of parents and ends the run: every
// later walk up or down the trees relies on there being none.
void stop_at_loop_tree_cycle() {
  std::unordered_map<const Loop*, char> state;  // 1 on the path climbed now, 2 known to reach a root
  for (const Loop& start : loops()) {
    std::vector<const Loop*> path;
    // The climb stops at a root or at a loop an earlier climb has cleared, so no loop is climbed
    // twice. With A the parent of B and B the parent of A, the climb from A marks A and B with 1,
    // then meets A again still at 1 and ends the run.
    for (const Loop* l = &start; l; l = l->parent) {
      char& st = state[l];
      if (st == 2) break;
      if (st == 1) {
        fatal_error("loop tree cycle at loop " + std::to_string(l->id) + "\n");
      }
      st = 1;
      path.push_back(l);
    }
    // Set only once the whole climb has ended well; marking a loop 2 on the way would hide a cycle
    // through it.
    for (const Loop* l : path) state[l] = 2;
  }
}

// Called by read_task_variants once the variants are listed. The first variant with the row's id
// takes the value. A value whose variable is unknown is reported but still kept, with a null var.
void read_task_values(const LoadSource& src) {
  TableRows t = src.read("classizes", 3);
  for (int row = 0; row < t.rows; ++row) {
    TaskVariant* tv = nullptr;
    for (TaskVariant& c : task_variants())
      if (c.id == t.as_int(row, 0)) {
        tv = &c;
        break;
      }
    if (!tv) continue;  // a value of no known variant
    TaskValue val;
    val.value = number_cell(t, row, 2, "classizes", "value", std::to_string(row + 1));
    int var_id = t.as_int(row, 1);
    val.var = src.var(var_id);
    if (val.var)
      val.var_name = val.var->name;
    else
      std::printf("Error! No such var in task var %d\n", var_id);
    tv->values.push_back(val);
  }
}

}  // namespace

// The indexes go first, since they hold positions and addresses of the records about to be
// destroyed. Emptying reported_columns lets the next load report its bad cells again.
void clear_model_lists() {
  forget_id_indexes();
  reported_columns.clear();
  task_variants().clear();
  loops().clear();
  expressions().clear();
  routines().clear();
  vars().clear();
  calls().clear();
}

// The caller keeps the reported flag over its walk of a table, so only the first unknown variable
// is printed. Null comes back both for a NULL cell, silently, and for an unknown id; a caller that
// must tell them apart has to test the cell itself.
Var* var_of_cell(const LoadSource& src, const TableRows& t, int row, int col, bool& reported, const char* what) {
  if (t.is_null(row, col)) return nullptr;
  int id = t.as_int(row, col);
  Var* v = src.var(id);
  if (!v && !reported) {
    reported = true;
    if (id == 0)
      std::printf("no such var used in %s, may be used 0 instead NULL\n", what);
    else
      std::printf("no such var used in %s\n", what);
  }
  return v;
}

void read_vars(const LoadSource& src) {
  std::printf("in DB %d comm blocks\n", src.read("comid", 1).rows);
  TableRows t = src.read("vars", 5);
  // Counted before the walk because rank_usable compares each variable's rank with it.
  std::unordered_map<int, int> dims_rows = dims_rows_per_var(src);
  skipped_var_ids.clear();
  int arrays = 0, total_dims = 0;
  for (int row = 0; row < t.rows; ++row) {
    Var v;
    v.id = t.as_int(row, 0);
    // A NULL cell comes as a null pointer, from which a std::string must not be built.
    v.name = t.cell(row, 1) ? t.cell(row, 1) : "";
    v.routine = t.as_int(row, 2);
    v.type = t.cell(row, 3) ? t.cell(row, 3) : "";
    v.rank = number_cell(t, row, 4, "vars", "dims", "id=" + std::to_string(v.id));
    if (!rank_usable(v, dims_rows)) {
      // Remembered so that read_equivalences can tell a variable left out here from one the
      // database lacks.
      skipped_var_ids.insert(v.id);
      continue;
    }
    // Only the exact text REAL*8 gives 8; any other type text, the empty one included, gives 4.
    v.elem_size = v.type == "REAL*8" ? 8 : 4;
    // Each variable starts in a group of its own, numbered by its place counted from 1: the third
    // one kept gets 3. read_commons later gives the members of an association one common number.
    v.assoc_group = static_cast<int>(vars().size()) + 1;
    if (src.form.clear_priv) v.priv = 0;
    if (src.form.positive_rank_arrays ? v.rank > 0 : v.rank != 0) {
      ++arrays;
      total_dims += v.rank;
    }
    vars().push_back(v);
  }
  // The vars figure counts the table's rows, those left out included, while the arrays and dims
  // figures cover kept variables only.
  std::printf("in DB %d arrays, vars=%d  total dims=%d\n", arrays, t.rows, total_dims);
}

void read_equivalences(const LoadSource& src) {
  std::unordered_map<int, size_t> group_of;
  TableRows eq = src.read("equid", 1);
  for (int row = 0; row < eq.rows; ++row) {
    // The group's place is the list's size before the new group is added, so groups already
    // present are left alone. A repeated id keeps pointing to its first group, and the group added
    // for the repeat stays empty.
    group_of.emplace(eq.as_int(row, 0), associations().size());  // the first of an id
    associations().emplace_back();
  }
  TableRows ev = src.read("equvars", 2);
  for (int row = 0; row < ev.rows; ++row) {
    auto g = group_of.find(ev.as_int(row, 0));
    Var* v = src.var(ev.as_int(row, 1));
    // Must come before the test below, which would end the run for a variable that was left out on
    // purpose.
    if (!v && skipped_var_ids.count(ev.as_int(row, 1))) continue;
    if (g == group_of.end() || !v) fatal_error("smth wrong\n");
    if (g->second >= associations().size()) {
      std::printf("should not to be\n");
      continue;
    }
    associations()[g->second].push_back(v);
  }
  // A group of one shares its storage with nothing, so only groups of two or more are marked. This
  // waits until all rows are in, as the sizes are not known earlier.
  for (const auto& g : group_of)
    if (associations()[g.second].size() > 1)
      for (Var* v : associations()[g.second]) v->overlaid = 1;
}

void read_task_variants(const LoadSource& src) {
  TableRows t = src.read("classes", 3);
  if ((src.form.no_variants_by_rows ? t.rows : t.columns) == 0) std::printf("no task variants (classes) in such DB\n");
  for (int row = 0; row < t.rows; ++row) {
    TaskVariant tv;
    tv.id = t.as_int(row, 0);
    tv.name = t.cell(row, 1) ? t.cell(row, 1) : "";
    tv.comment = t.cell(row, 2) ? t.cell(row, 2) : "";
    // Holds a position in the list, not an id; with several variants named default the last one
    // wins.
    if (tv.name == "default") default_task() = static_cast<int>(task_variants().size());
    task_variants().push_back(tv);
  }
  // Values are read before the fallback variant is added, so a row with variant id 0 cannot attach
  // to it.
  read_task_values(src);
  if (default_task() < 0) {
    std::printf("ERROR: No default task\n");
    TaskVariant empty;
    empty.id = 0;
    empty.name = "empty";
    task_variants().push_back(empty);
    // With two variants and no default, the added one stands at position 2: default_is_added
    // selects 2, the other form selects 0, the first variant of the table.
    default_task() = src.form.default_is_added ? static_cast<int>(task_variants().size()) - 1 : 0;
  }
}

void read_expressions(const LoadSource& src) {
  TableRows t = src.read("expressions", 2);
  bool has_colon = false;
  for (int row = 0; row < t.rows; ++row) {
    Expression e;
    e.id = t.as_int(row, 0);
    e.text = t.cell(row, 1) ? t.cell(row, 1) : "";
    if (e.text == ":") has_colon = true;
    expressions().push_back(e);
  }
  // The model needs an expression with the text ":" to be present, so one is made when no row has
  // it. It gets an id from the source and goes to the database under that same id.
  if (!has_colon) {
    Expression e;
    e.id = src.new_expr_id();
    e.text = ":";
    e.calculated = 0;
    expressions().push_back(e);
    db_insert("expressions", sql_int(e.id) + ", " + sql_text(e.text));
  }
  // Counts the list rather than the rows: 10 rows without a ":" print 11.
  std::printf("in DB %d expr\n", static_cast<int>(expressions().size()));
}

// The monoms are not part of the model's own lists; the result is meant for read_linear_terms,
// which attaches them to expressions. A monom without a known variable is kept, with a null var.
std::vector<Monom> read_monoms(const LoadSource& src) {
  std::vector<Monom> monoms;
  TableRows t = src.read("monoms", 3);
  bool reported = false;
  for (int row = 0; row < t.rows; ++row) {
    Monom m;
    m.id = t.as_int(row, 0);
    m.coeff = t.as_int(row, 1);
    m.var = var_of_cell(src, t, row, 2, reported, "monom");
    if (m.var) m.var_name = m.var->name;
    monoms.push_back(m);
  }
  return monoms;
}

void read_postfix(const LoadSource& src) {
  TableRows t = src.read("postfix", 2);
  for (int row = 0; row < t.rows; ++row) {
    Expression* e = src.expr(t.as_int(row, 0));
    if (!e) fatal_error("Smth wrong");
    // Kept apart from the text, because a NULL cell and an empty postfix both leave an empty
    // string.
    e->has_postfix = t.cell(row, 1) != nullptr;
    e->postfix = t.cell(row, 1) ? t.cell(row, 1) : "";
  }
}

void read_linear_terms(const LoadSource& src, const std::vector<Monom>& monoms) {
  // Places are keyed by address, since the source's look-up returns a pointer; they serve only the
  // progress output below.
  std::unordered_map<const Expression*, size_t> position;
  for (size_t i = 0; i < expressions().size(); ++i) position.emplace(&expressions()[i], i);
  // Points into the caller's vector, which must stay unchanged while this step runs.
  std::unordered_map<int, const Monom*> monom_by_id;
  for (const Monom& m : monoms) monom_by_id.emplace(m.id, &m);  // the first of an id
  TableRows t = src.read("linexpr", 2);
  for (int row = 0; row < t.rows; ++row) {
    Expression* e = src.expr(t.as_int(row, 0));
    if (!e) fatal_error("ERROR: no such expression\n");
    auto m = monom_by_id.find(t.as_int(row, 1));
    bool known = m != monom_by_id.end();
    // The form decides whether a row with an unknown monom still marks its expression as linear or
    // is dropped altogether.
    if (!known && !src.form.linear_without_monom) continue;
    size_t pos = position[e];
    // Progress is shown for places 0, 1000, 2000 and so on. Testing linear before it is set keeps
    // an expression with several rows from printing again.
    if (pos % 1000 == 0 && !e->linear) std::printf("i=%d\n", static_cast<int>(pos));
    e->linear = 1;
    if (known) e->monoms.push_back(*m->second);
  }
}

void read_dims(const LoadSource& src) {
  TableRows t = src.read("dims", 4);
  for (int row = 0; row < t.rows; ++row) {
    Var* v = src.var(t.as_int(row, 0));
    // Rows of variables left out by read_vars end up here too.
    if (!v) {
      std::printf("Error no such var\n");
      continue;
    }
    // A NULL lower bound makes both bounds null; the upper bound's cell is then not looked at.
    if (t.is_null(row, 2)) {
      std::printf("dim of var %s (id=%d) == NULL\n", v->name.c_str(), v->id);
      v->low.push_back(nullptr);
      v->hi.push_back(nullptr);
    } else {
      v->low.push_back(expr_of_cell(src, t, row, 2));
      v->hi.push_back(expr_of_cell(src, t, row, 3));
    }
    // Grows together with low and hi, so one index serves all three. The rows' order sets the
    // order of the dimensions.
    v->extent.push_back(-1);
  }
}

void read_loops(const LoadSource& src) {
  TableRows t = src.read("loops", 8);
  bool reported = false;
  for (int row = 0; row < t.rows; ++row) {
    Loop l;
    l.id = t.as_int(row, 0);
    l.line = t.as_int(row, 1);
    l.last_line = t.as_int(row, 2);
    // Either way this is only a starting value: read_loop_tree sets it to 0 for a loop with a
    // tight child.
    l.time = src.form.loop_time_from_table ? static_cast<int>(cell_long(t.cell(row, 3), 0)) : 1;
    l.var = var_of_cell(src, t, row, 4, reported, "loop");
    // Bounds and step are resolved only for a loop whose variable is known. Otherwise the loop is
    // still added without them, and a message appears if the row did hold some.
    if (l.var) {
      l.var_name = l.var->name;
      l.first = expr_of_cell(src, t, row, 5);
      l.last = expr_of_cell(src, t, row, 6);
      l.step = expr_of_cell(src, t, row, 7);
    } else if (!t.is_null(row, 5) || !t.is_null(row, 6) || !t.is_null(row, 7)) {
      std::printf("err in DB - smth wrong\n");
    }
    loops().push_back(l);
  }
  std::printf("in DB %d loops\n", t.rows);
}

void read_loop_tree(const LoadSource& src) {
  TableRows t = src.read("looptree", 3);
  for (int row = 0; row < t.rows; ++row) {
    Loop* l = src.loop(t.as_int(row, 0));
    if (!l) {
      std::printf("no such loop id, but is in looptree\n");
      continue;
    }
    bool tight = t.as_int(row, 2) == 1;
    // A row without a parent only sets the flag; a parent given by an earlier row stays.
    if (t.is_null(row, 1)) {
      l->tightly = tight;
      continue;
    }
    Loop* p = src.loop(t.as_int(row, 1));
    if (!p) {
      std::printf("no such parent loop id, but is in looptree\n");
      continue;
    }
    // A later row for the loop moves it: it stays the child of one parent.
    if (l->parent) {
      std::vector<Loop*>& old = l->parent->children;
      // This also covers a repeated row: the same parent given twice leaves one entry, moved to
      // the end of the children.
      old.erase(std::remove(old.begin(), old.end(), l), old.end());
    }
    l->parent = p;
    l->tightly = tight;
    p->children.push_back(l);
    if (tight) p->time = 0;
  }
  // Checked after the last row, because a later row may move a loop and so open a cycle that stood
  // for a while.
  stop_at_loop_tree_cycle();
}

void read_routines(const LoadSource& src) {
  TableRows t = src.read("routines", 6);
  for (int row = 0; row < t.rows; ++row) {
    Routine u;
    u.id = t.as_int(row, 0);
    u.name = t.cell(row, 1) ? t.cell(row, 1) : "";
    // File and both lines hang on the file cell: when it is NULL, all three keep their initial
    // values.
    if (!t.is_null(row, 2)) {
      u.file = t.as_int(row, 2);
      u.line = t.as_int(row, 3);
      u.last_var_line = t.as_int(row, 4);
    }
    if (!t.is_null(row, 5)) {
      u.root = src.loop(t.as_int(row, 5));
      if (u.root || src.form.print_unknown_root) std::printf("Routine[%d] %s\n", u.id, u.name.c_str());
    }
    routines().push_back(u);
  }
  std::printf("in DB %d routines\n", t.rows);

  TableRows d = src.read("dummies", 3);
  for (int row = 0; row < d.rows; ++row) {
    Routine* u = src.routine(d.as_int(row, 0));
    Var* v = src.var(d.as_int(row, 1));
    if (!u || !v) continue;
    int p = d.as_int(row, 2);
    if (p < 1) {
      if (src.form.report_bad_dummy) std::printf("Error wrong position %d of a dummy of %s\n", p, u->name.c_str());
      continue;
    }
    size_t pos = static_cast<size_t>(p);
    // Positions count from 1 and rows may come in any order. Position 3 first gives three slots
    // with the first two null; position 1 then fills slot 0. A slot no row fills stays null.
    if (u->dummies.size() < pos) u->dummies.resize(pos, nullptr);
    u->dummies[pos - 1] = v;
  }
}

namespace {

// A COMMON block whose layouts differ (another name or rank at a position, or
// another number of variables) overlays its variables: every variable of
// every layout of such a block is marked.
void mark_overlaid_commons(const LoadSource& src, const std::vector<std::vector<int>>& block_defs,
                           const TableRows& cv) {
  for (const std::vector<int>& defs : block_defs) {
    // A block with one declaration has no second layout to differ from.
    if (defs.size() < 2) continue;
    std::vector<std::vector<Var*>> layouts(defs.size());
    // Variables join their layout in row order, and that order is the position compared below.
    for (int row = 0; row < cv.rows; ++row)
      for (size_t d = 0; d < defs.size(); ++d)
        if (cv.as_int(row, 0) == defs[d]) layouts[d].push_back(src.var(cv.as_int(row, 1)));
    bool same = true;
    for (size_t d = 1; d < layouts.size() && same; ++d) {
      // Sizes are compared first, so that k is a valid index in both layouts.
      same = layouts[d].size() == layouts[0].size();
      for (size_t k = 0; k < layouts[d].size() && same; ++k) {
        const Var* a = layouts[0][k];
        const Var* b = layouts[d][k];
        // An unknown variable counts as a difference. Layouts (A, B) and (A, C) differ at the
        // second position, so all four variables are marked.
        same = a && b && a->name == b->name && a->rank == b->rank;
      }
    }
    if (same) continue;
    for (const std::vector<Var*>& layout : layouts)
      for (Var* v : layout)
        if (v) v->overlaid = 1;
  }
}

}  // namespace

// Works in three stages: it gathers the declarations of each block and prints them, marks blocks
// whose layouts differ, then joins arrays of the same name from shared blocks into associations.
// It builds on the groups of read_equivalences, so it has to run after that step.
void read_commons(const LoadSource& src) {
  struct Block {
    int com;
    std::vector<int> defs;
    Flag once;
  };
  std::vector<Block> blocks;
  std::vector<int> bad_defs;
  TableRows decl = src.read("comdecl", 3);
  for (int row = 0; row < decl.rows; ++row) {
    int com = decl.as_int(row, 1), def = decl.as_int(row, 2);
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
  decl = src.read("comdecl", 3);
  // Needs its own pass, as a block's first declaration turns out to be shared only when a second
  // is met. With block 7 declared by 1 and 2 and block 8 by 3, the list becomes 1, 2.
  for (int row = 0; row < decl.rows; ++row)
    for (const Block& b : blocks)
      if (b.com == decl.as_int(row, 1) && !b.once) bad_defs.push_back(decl.as_int(row, 2));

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

  TableRows cv = src.read("comvars", 2);
  mark_overlaid_commons(src, def_lists, cv);
  for (int row = 0; row < cv.rows; ++row) {
    int def = cv.as_int(row, 0);
    const Block* b = nullptr;
    // The form settles which block wins when several list the declaration: the first, or the last
    // if the search is not stopped.
    for (const Block& c : blocks) {
      for (int d : c.defs)
        if (d == def) b = &c;
      if (b && !src.form.last_block_of_def) break;
    }
    if (!b || b->defs.size() <= 1) continue;
    Var* v = src.var(cv.as_int(row, 1));
    // Only arrays are associated; scalars are passed over.
    if (!v || v->rank == 0) continue;
    std::vector<Var*>* group = nullptr;
    // Searches by name through the equivalence groups as well, and stops at the first group with a
    // member of that name.
    for (auto& g : associations()) {
      for (Var* m : g)
        if (m && m->name == v->name) group = &g;
      if (group) break;
    }
    if (group) {
      group->push_back(v);
    } else {
      // b is shared, so every declaration of it is among the bad ones.
      bool bad = false;
      for (int d : bad_defs) bad = bad || d == def;
      if (bad) associations().push_back({v});
    }
  }

  // Done once the groups are complete, so that late members get the number too. The first member's
  // number is taken: a group of variables numbered 3 and 8 ends with 3 for both. A variable in
  // several groups keeps the number from the last one.
  for (auto& g : associations())
    if (!g.empty() && g[0])
      for (Var* m : g)
        if (m) m->assoc_group = g[0]->assoc_group;
  std::printf("associates\n");
  for (const auto& g : associations()) {
    for (const Var* m : g) {
      if (m)
        std::printf("%d.%s  ", m->routine, m->name.c_str());
      else
        std::printf("NULL ");
    }
    std::printf("\n");
  }
  if (src.form.blank_line_after_associates) std::printf("\n");
}

// A null result means the row has to be skipped. An unknown loop is printed once per walk through
// the caller's flag, a NULL loop each time.
Loop* operator_loop(const LoadSource& src, const TableRows& t, int row, bool& reported) {
  if (t.is_null(row, 1)) {
    std::printf("Find operator in NULL loop - impossible - So ignore it\n");
    return nullptr;
  }
  Loop* l = src.loop(t.as_int(row, 1));
  if (!l) {
    if (!reported) std::printf("no such loop id, but is in operator table\n");
    reported = true;
  }
  return l;
}

namespace {

Routine* unit_of_operator(Loop* loop) {
  Routine* u = routine_of_tree(loop);
  if (!u) std::printf("Cannot find routine during line number calculation of the body\n");
  return u;
}

}  // namespace

// Places operators in their loops and notes each loop's header operator and each routine's first
// one. It needs loops, loop tree and routines loaded, since the routine is found through the
// loop's tree.
void read_operators(const LoadSource& src) {
  const LoaderForm& f = src.form;
  TableRows t = src.read("operators", 3);
  bool reported = false;
  for (int row = 0; row < t.rows; ++row) {
    int id = t.as_int(row, 0);
    int line = t.as_int(row, 2);
    Loop* l = operator_loop(src, t, row, reported);
    if (!l) continue;
    // The order matters only for output: looked up here, a missing routine is also reported for
    // operators the line check then drops.
    Routine* u = f.operator_unit_before_check ? unit_of_operator(l) : nullptr;
    if (line < l->line) {
      std::printf("ANALYZE ERROR: loop on line %d have inside operator, which is on line %d\n", l->line, line);
      std::printf("So xp will ignore it\n");
      continue;
    }
    Loop* owner = l;
    if (f.operator_to_child_of_line)
      for (Loop* c : l->children)
        if (c->line == line) {
          std::printf("ANALYZE ERROR: oper with loop decription on line %d belongs to outer loop\n", line);
          owner = c;
          break;
        }
    owner->oper_ids.push_back(id);
    owner->oper_lines.push_back(line);
    if (src.operator_added) src.operator_added(id, owner);
    if (f.operator_to_child_of_line) {
      // The loop of this line in the operator's own tree: a loop on the same
      // line of another file is another loop.
      Loop* h = owner->line == line ? owner : l->line == line ? l : nullptr;
      // Here a later operator on the loop's line replaces an earlier one; in the other form the
      // first one stays.
      if (h) h->header_oper = id;
    } else if (line == l->line && l->header_oper < 0) {
      l->header_oper = id;
    }
    if (!f.operator_unit_before_check) u = unit_of_operator(l);
    if (u && (u->first_oper_line < 0 || line < u->first_oper_line)) {
      u->first_oper_line = line;
      u->first_oper = id;
    }
  }
  if (f.print_first_opers)
    for (const Routine& u : routines())
      std::printf("routine %s   %d %d %d\n", u.name.c_str(), u.line, u.first_oper_line, u.first_oper);
  std::printf("in DB %d operators\n", t.rows);
}

std::unordered_map<int, std::vector<Expression*>> index_lists(const LoadSource& src, const TableRows& ix) {
  std::unordered_map<int, std::vector<Expression*>> lists;
  // Entries follow the row order, and a missing expression still takes its place as null, so later
  // indexes do not shift. With null_expr_as_id_zero a NULL cell is looked up like an ordinary id.
  for (int row = 0; row < ix.rows; ++row)
    lists[ix.as_int(row, 0)].push_back(ix.is_null(row, 2) && !src.form.null_expr_as_id_zero ? nullptr
                                                                                : src.expr(ix.as_int(row, 2)));
  return lists;
}

// When it returns false, the access passed in has not been touched, so the caller must not use it
// as filled.
bool access_of_usage_row(const LoadSource& src, const TableRows& u, int row, VarAccess& a) {
  int id = u.as_int(row, 0);
  int var_id = u.as_int(row, 2);
  Var* v = src.var(var_id);
  if (!v) {
    std::printf("ERROR no such variable (varid=%d), which used in VarAccess, usage_id=%d operator\n", var_id, id);
    return false;
  }
  a.id = id;
  a.var = v;
  a.oper = u.as_int(row, 1);
  const char* mode = u.cell(row, 3);
  // NULL gives 'x', the exact word WRITE gives 'W', and any other text counts as a read.
  a.mode = !mode ? 'x' : std::string(mode) == "WRITE" ? 'W' : 'R';
  return true;
}

void read_calls(const LoadSource& src) {
  TableRows t = src.read("calls", 3);
  for (int row = 0; row < t.rows; ++row) {
    Call c;
    c.id = t.as_int(row, 0);
    c.oper = t.as_int(row, 1);
    // Null stands both for a NULL cell and for a routine the source does not know; read_arguments
    // treats the two alike.
    c.callee = t.is_null(row, 2) ? nullptr : src.routine(t.as_int(row, 2));
    calls().push_back(c);
  }
  std::printf("in DB %d calls\n", t.rows);
}

// Each call is linked to the value carried over from the row before, so row order matters. Take
// rows (5,6), (6,9), (10,11), with 9 the first operator of a loop: calls on 5 get 1, those on 6
// get 5, those on 10 get 9.
void link_call_branches(const LoadSource& src) {
  TableRows t = src.read("branches", 3);
  std::unordered_map<int, std::vector<Call*>> calls_on;
  for (Call& c : calls()) calls_on[c.oper].push_back(&c);
  // Relies on read_operators having filled oper_ids; otherwise no loop start is recognised.
  std::unordered_set<int> loop_starts;
  for (const Loop& l : loops())
    if (!l.oper_ids.empty()) loop_starts.insert(l.oper_ids[0]);
  int chain = 1;
  for (int row = 0; row < t.rows; ++row) {
    int self = t.as_int(row, 0), next = t.as_int(row, 1);
    auto on = calls_on.find(self);
    if (on != calls_on.end())
      for (Call* c : on->second) c->branch_link = chain;
    chain = self;
    if (loop_starts.count(next)) chain = next;
  }
}

void read_arguments(const LoadSource& src) {
  TableRows t = src.read("arguments", 3);
  std::unordered_map<int, Call*> by_id;
  for (Call& k : calls()) by_id.emplace(k.id, &k);
  for (int row = 0; row < t.rows; ++row) {
    auto found = by_id.find(t.as_int(row, 0));
    if (found == by_id.end()) continue;
    Call* c = found->second;
    int expr_id = t.as_int(row, 2);
    Expression* e = t.is_null(row, 2) && !src.form.null_expr_as_id_zero ? nullptr : src.expr(expr_id);
    if (!e) std::printf("error Analyzer - no expr with id=%d\n", expr_id);
    // A missing expression is added as null, so the arguments after it keep their positions.
    c->args.push_back(e);
  }

  TableRows eu = src.read("expr_usage", 2);
  // Built only now because it reads the argument lists filled above. An expression passed to
  // several calls belongs to the first of them.
  std::unordered_map<int, Call*> holding;  // expression id -> first call with it among its arguments
  for (Call& k : calls())
    for (const Expression* e : k.args)
      if (e) holding.emplace(e->id, &k);
  for (int row = 0; row < eu.rows; ++row) {
    auto found = holding.find(eu.as_int(row, 0));
    Call* c = found == holding.end() ? nullptr : found->second;
    if (!c) {
      std::printf("smth wrong\n");
      continue;
    }
    // A call with a known routine restricts nothing; only calls without one go on.
    if (c->callee) continue;
    Loop* l = src.loop_of_oper(c->oper);
    if (!l) {
      std::printf("Smth wrong\n");
      continue;
    }
    // Marks the arrays this operator accesses. The loop's accesses must be loaded before this
    // step, or nothing is found to mark.
    for (const VarAccess& a : l->var_access)
      if (a.oper == c->oper && a.var && a.var->rank != 0) a.var->call_restrict = 1;
  }
}

void read_depends(const LoadSource& src, const TableRows& t) {
  bool var_reported = false, loop_reported = false;
  for (int row = 0; row < t.rows; ++row) {
    int kind = depend_kind_code(t.cell(row, 2));
    if (kind < 0) continue;  // REG and words of no known kind
    Depend d;
    d.id = t.as_int(row, 0);
    d.kind = kind;
    d.var = var_of_cell(src, t, row, 3, var_reported, "depends");
    if (d.var) {
      d.var_name = d.var->name;
      // The variable is marked before the loop is looked up, so the mark stays even if the loop is
      // unknown and the dependence is dropped.
      if (kind == DEP_PRIV) {
        if (src.form.priv_marks_var)
          d.var->priv = 1;
        else
          d.var->has_priv_depend = 1;
      }
    }
    if (src.form.read_dim && !t.is_null(row, 3)) d.dim = t.as_int(row, 4);
    Loop* l = src.loop(t.as_int(row, 1));
    if (!l) {
      if (!loop_reported) std::printf("no such loop id, but is in depends\n");
      loop_reported = true;
      continue;
    }
    if (kind == DEP_RED) {
      bool no_priv = false;
      // Sees only what the loop holds so far, so a NO_PRIV entry takes effect on reductions that
      // come after it.
      for (const Depend& o : l->depends) no_priv = no_priv || (o.kind == DEP_NO_PRIV && o.var == d.var);
      if (no_priv) {
        std::printf("USER set NO_PRIVATE, but in DB was set reduction in loop %d\n", l->line);
        continue;
      }
    }
    l->depends.push_back(d);
  }
}

void read_reduction_ops(const LoadSource& src) {
  TableRows t = src.read("dep_redop", 2);
  DependsById by_id;
  // The index is built from the dependences present at this point, so read_depends has to run
  // first.
  for (int row = 0; row < t.rows; ++row) {
    int code = reduction_op_code(t.cell(row, 1));
    if (code < 0) continue;  // a word of no known operation
    // Several dependences may share one id, and each of them gets the operation.
    for (Depend* d : by_id.of(t.as_int(row, 0))) d->sub = code;
  }
}

// Stores the addresses of the records inside the loops' lists. Build it after the last dependence
// is added and do not change those lists while it is in use.
DependsById::DependsById() {
  for (Loop& l : loops())
    for (Depend& d : l.depends) at_[d.id].push_back(&d);
}

const std::vector<Depend*>& DependsById::of(int id) const {
  // Lets an unknown id return a reference that stays valid, so callers can loop over the result
  // without a test.
  static const std::vector<Depend*> none;
  auto it = at_.find(id);
  return it == at_.end() ? none : it->second;
}

}  // namespace txm::model
