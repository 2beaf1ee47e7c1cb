/*
 * Fills the shared model from the program database. get_tables runs the shared read steps in a
 * fixed order and passes them analyser_source(), which bundles the table reader, the id look-ups
 * and the analyser's reading options. The look-ups are file-wide maps pointing into the model's
 * lists: each is filled right after its list is read, because later steps resolve ids through it.
 * Accesses and dependences come last, as they refer to variables, expressions, loops and
 * operators.
 */
#include "analyser/loader.h"

#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analyser/analyser_state.h"
#include "analyser/depend_rows.h"
#include "analyser/privacy.h"
#include "analyser/storage.h"
#include "analyser/user_dirs.h"
#include "model/globals.h"
#include "model/load_steps.h"
#include "model/row_ids.h"
#include "model/table_rows.h"
#include "progdb/access.h"

namespace txm::analyser {

using namespace model;
using namespace progdb;

namespace {

// Id look-ups of the loading, first record of an id wins.
std::unordered_map<int, Var*> var_by_id;
// These maps hold pointers into the model's lists, so they have to be cleared and refilled
// together with them.
std::unordered_map<int, Expression*> expr_by_id;
std::unordered_map<int, Loop*> loop_by_id;
std::unordered_map<int, Loop*> loop_by_oper;
std::unordered_map<int, int> line_of_oper;  // in the loop that holds the operator

// Uses find rather than operator[], so asking for an unknown id gives null and adds no entry.
template <typename T>
T* lookup(const std::unordered_map<int, T*>& m, int id) {
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

// The operator's line in loop l; 0 when l does not hold it.
int oper_line_in(const Loop* l, int oper) {
  // The stored line belongs to the loop registered for the operator, hence the check that this
  // loop is l.
  auto it = line_of_oper.find(oper);
  return it != line_of_oper.end() && lookup(loop_by_oper, oper) == l ? it->second : 0;
}

Var* find_var(int id) { return lookup(var_by_id, id); }
Expression* find_expr(int id) { return lookup(expr_by_id, id); }
Loop* find_loop(int id) { return lookup(loop_by_id, id); }

// Where the analyser's loader reads differently from the expert's.
LoaderForm analyser_form() {
  LoaderForm f;
  f.positive_rank_arrays = true;
  f.clear_priv = true;
  f.no_variants_by_rows = true;
  f.default_is_added = true;
  f.linear_without_monom = true;
  f.loop_time_from_table = false;
  f.print_unknown_root = false;
  f.report_bad_dummy = false;
  f.last_block_of_def = true;
  f.blank_line_after_associates = false;
  f.null_expr_as_id_zero = true;
  f.priv_marks_var = true;
  f.read_dim = true;
  f.operator_to_child_of_line = false;
  f.operator_unit_before_check = false;
  f.print_first_opers = true;
  return f;
}

// Built once and reused: the callbacks consult the maps when called, so a later load sees the
// refilled maps.
const LoadSource& analyser_source() {
  static const LoadSource src{[](const std::string& table, int) { return read_rows(table); },
                              find_var,
                              find_loop,
                              find_expr,
                              find_routine,
                              loop_of_oper,
                              [] { return next_row_id("expressions"); },
                              analyser_form(),
                              [](int oper, Loop* l) {
                                if (loop_by_oper.emplace(oper, l).second || loop_by_oper[oper] == l)
                                  line_of_oper[oper] = l->oper_lines.back();
                              }};
  return src;
}

void load_io(std::unordered_set<int>& io_opers) {
  TableRows t = read_rows("io");
  for (int r = 0; r < t.rows; ++r) {
    int oper = t.as_int(r, 0);
    // The operator is noted even when no loop holds it or the second column is 0; has_io needs
    // both a loop and a non-zero value.
    io_opers.insert(oper);
    Loop* l = loop_of_oper(oper);
    if (l && t.as_int(r, 1) != 0) l->has_io = 1;
  }
}

void load_usages(const std::unordered_set<int>& io_opers) {
  AnalyserState& st = analyser_state();
  TableRows u = read_rows("usage");
  std::printf("in DB %d usages\n", u.rows);
  TableRows ix = read_rows("indexes");
  std::unordered_map<int, std::vector<Expression*>> index_of = index_lists(analyser_source(), ix);
  std::unordered_set<int> call_opers;
  for (const Call& c : calls()) call_opers.insert(c.oper);

  bool loop_reported = false;
  for (int r = 0; r < u.rows; ++r) {
    // Recorded before the row can be rejected below, so the set covers the whole table and not
    // just the accesses kept.
    st.usage_ids.insert(u.as_int(r, 0));
    VarAccess a;
    if (!access_of_usage_row(analyser_source(), u, r, a)) continue;
    Var* v = a.var;
    int oper = a.oper;
    auto it = index_of.find(a.id);
    if (it != index_of.end()) a.index = it->second;
    Loop* l = loop_of_oper(oper);
    // Reports the first index without terms and stops, giving one message per access; the access
    // itself is still kept.
    for (const Expression* e : a.index) {
      if (e && !e->monoms.empty()) continue;
      const char* text = e ? e->text.c_str() : "";
      if (l) {
        std::printf("ERROR: Not liniar usage in line %d  expr='%s'\n", oper_line_in(l, oper), text);
      } else {
        std::printf("ERROR: Not liniar usage in oper %d  expr='%s'\n", oper, text);
      }
      break;
    }
    // An access whose operator lies in no loop has nowhere to go and is dropped.
    if (!l) {
      if (!loop_reported) std::printf("no such loop id, but is in usage\n");
      loop_reported = true;
      continue;
    }
    // Calls and input or output may name a whole array without indexes, so the warning is for
    // arrays used that way by other operators.
    bool empty_first = a.index.empty() || !a.index[0] || a.index[0]->text.empty();
    if (v->rank != 0 && empty_first && !call_opers.count(oper) && !io_opers.count(oper) && !loop_reported) {
      std::printf("WARNING: Empty expr in line=%d - assumed as use of whole array (not call or io)\n",
                  oper_line_in(l, oper));
    }
    l->var_access.push_back(a);
  }
  // The header of every loop writes its variable; such an access gets an id
  // of its own so that its dep_usage rows name it.
  for (Loop& l : loops()) {
    if (!l.var) continue;
    bool present = false;
    for (const VarAccess& a : l.var_access)
      if (a.mode == 'W' && a.var == l.var && a.oper == l.header_oper && a.index.empty()) present = true;
    // An existing header write counts only if variable, mode, operator and empty index list all
    // agree; otherwise one is added.
    if (present) continue;
    VarAccess a;
    a.id = next_row_id("usage");
    a.var = l.var;
    a.mode = 'W';
    a.oper = l.header_oper;
    l.var_access.push_back(a);
  }
  std::printf("in DB %d indexpr\n", ix.rows);

  TableRows up = read_rows("usage_up");
  for (int r = 0; r < up.rows; ++r) st.usage_up_ids.insert(up.as_int(r, 0));
  // Takes the accesses listed in usage_up back out of their loops: with ids 1, 2, 3 in a loop and
  // 2 in usage_up, 1 and 3 stay, in order.
  if (!st.usage_up_ids.empty()) {
    for (Loop& l : loops()) {
      StableSeq<VarAccess> kept;
      for (VarAccess& a : l.var_access)
        if (!st.usage_up_ids.count(a.id)) kept.push_back(std::move(a));
      l.var_access.swap(kept);
    }
  }
  st.usage_up_present = up.rows > 0;
}

void load_depends() {
  const LoadSource& src = analyser_source();
  read_depends(src, read_rows("depends"));
  read_reduction_ops(src);
}

// A reduction of a tightly nested loop is one of the whole nest.
void reductions_up_tight_nests() {
  for (Loop& l : loops()) {
    for (size_t i = 0; i < l.depends.size(); ++i) {
      if (l.depends[i].kind != DEP_RED) continue;
      // A copy, so that adding records to parent loops cannot disturb it.
      Depend rec = l.depends[i];
      size_t up = 0;
      // Climbs while the current loop is tightly nested in its parent. In a nest i, j, k with j
      // and k tight, a reduction of k is looked for in j and then in i. The step count is bounded
      // by the number of loops, so a cycle in the parent links cannot hang the load.
      for (Loop* cur = &l; cur->tightly && cur->parent && up++ <= loops().size(); cur = cur->parent) {
        bool found = false;
        for (const Depend& x : cur->parent->depends)
          if (x.kind == rec.kind && x.sub == rec.sub && x.var == rec.var) found = true;
        // Moves on to the next parent rather than stopping, as an outer loop may lack the record
        // although this one has it.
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
  line_of_oper.clear();
}

}  // namespace

Loop* loop_of_oper(int oper) { return lookup(loop_by_oper, oper); }

// The order of the steps is part of the contract: each uses lists or look-ups filled by the ones
// before it.
void get_tables() {
  clear_model_lists();
  clear_lookups();

  const LoadSource& src = analyser_source();
  read_vars(src);
  // Taken once the list is complete, so the stored pointers refer to the final elements.
  for (Var& v : vars()) var_by_id.emplace(v.id, &v);
  read_equivalences(src);
  note_equivalences();
  read_task_variants(src);
  std::vector<Monom> monoms = read_monoms(src);
  read_expressions(src);
  for (Expression& e : expressions()) expr_by_id.emplace(e.id, &e);
  read_postfix(src);
  read_linear_terms(src, monoms);
  read_dims(src);
  read_loops(src);
  for (Loop& l : loops()) loop_by_id.emplace(l.id, &l);
  read_loop_tree(src);
  read_routines(src);
  read_commons(src);
  read_common_layouts();
  read_operators(src);
  read_calls(src);
  std::unordered_set<int> io_opers;
  // Finds loops through loop_of_oper, so the operators must be registered by now; load_usages
  // needs the set it fills.
  load_io(io_opers);
  link_call_branches(src);
  read_control_transfers();
  // Writes the user's directives as dependence rows ahead of load_depends, which reads the depends
  // table.
  user_directive_pass();
  load_usages(io_opers);
  read_arguments(src);
  load_depends();
  // Comes last because it compares the loaded dependences of a loop with those of its parents.
  reductions_up_tight_nests();
}

}  // namespace txm::analyser
