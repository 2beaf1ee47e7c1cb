// The program's structure: variables, task variants, expressions, loops and
// their tree, program units, storage associations, operators, user
// directives and calls.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expert/loader.h"
#include "expert/loader_internal.h"
#include "model/expressions.h"
#include "model/fatal.h"
#include "model/load_steps.h"
#include "model/id_index.h"
#include "model/read_table.h"
#include "model/row_ids.h"
#include "model/user_dir.h"
#include "progdb/access.h"

namespace txm::expert {

using namespace model;
using namespace progdb;

Var* find_var(int id) { return indexed_var(id); }

int find_var_pos(int id) { return indexed_var_pos(id); }

Loop* find_loop(int id) { return indexed_loop(id); }

namespace {

// Operator id -> its loop (the first in load order) and its position there.
std::unordered_map<int, std::pair<Loop*, size_t>> oper_at;
// Operator ids counted over all loops when the index was made, repeats included, so it can exceed
// the size of oper_at.
size_t opers_indexed = 0;

size_t oper_count() {
  size_t n = 0;
  for (const Loop& l : loops()) n += l.oper_ids.size();
  return n;
}

void index_opers() {
  oper_at.clear();
  // emplace leaves an existing key alone, which is what makes the first loop win when two loops
  // hold the same operator.
  for (Loop& l : loops())
    for (size_t k = 0; k < l.oper_ids.size(); ++k) oper_at.emplace(l.oper_ids[k], std::make_pair(&l, k));
  opers_indexed = oper_count();
}

}  // namespace

// With the count at zero too, the first miss after a reload rebuilds the index as soon as a loop
// holds an operator.
void forget_oper_index() {
  oper_at.clear();
  opers_indexed = 0;
}

Loop* loop_of_oper(int oper, size_t* index) {
  auto it = oper_at.find(oper);
  // The lists may have changed since indexing, so an entry counts only while its position is in
  // range and still holds oper. If id 40 was indexed at position 2 and an insertion moved it to 3,
  // the entry is stale.
  bool stale = it != oper_at.end() && (it->second.second >= it->second.first->oper_ids.size() ||
                                       it->second.first->oper_ids[it->second.second] != oper);
  // A plain miss with an unchanged operator count is taken to mean that no loop holds oper, and
  // null comes back without a rebuild; a stale entry forces a rebuild whatever the count.
  if (it == oper_at.end() || stale) {
    // Operators were added since the index was made (or the lists refilled).
    if (!stale && oper_count() == opers_indexed) return nullptr;
    index_opers();
    it = oper_at.find(oper);
    if (it == oper_at.end()) return nullptr;
  }
  if (index) *index = it->second.second;
  return it->second.first;
}

int oper_line(int oper) {
  size_t k = 0;
  Loop* l = loop_of_oper(oper, &k);
  return l && k < l->oper_lines.size() ? l->oper_lines[k] : -1;
}

const LoadSource& expert_source() {
  static const LoadSource src{[](const std::string& table, int columns) { return read_rows_cols(table, columns); },
                              find_var,
                              find_loop,
                              find_expr_by_id,
                              find_routine,
                              [](int oper) { return loop_of_oper(oper); },
                              [] { return next_row_id("expressions"); },
                              LoaderForm{}};
  return src;
}

namespace {

void load_vars() {
  read_vars(expert_source());

  // The template variable; it repeats the last id, so it is found by name only.
  Var t;
  t.id = vars().empty() ? 0 : vars().back().id;
  t.name = "TXM_XP_TEMP";
  t.type = "TEMPLATE";
  t.routine = -1;
  t.elem_size = 0;
  t.rank = 0;
  // The one-based position the template is about to take: after 5 variables it gets 6.
  t.assoc_group = static_cast<int>(vars().size()) + 1;
  vars().push_back(t);
}

void load_expressions() {
  const LoadSource& src = expert_source();
  // The monoms wait in a local list until the expressions have been read; read_linear_terms then
  // takes them.
  std::vector<Monom> monom_list = read_monoms(src);
  read_expressions(src);
  read_postfix(src);
  read_linear_terms(src, monom_list);
}

void load_user_dirs() {
  QueryResult r;
  read_table_cols("userdir", 3, r);
  std::unordered_map<int, Loop*> by_header;
  for (Loop& c : loops()) by_header.emplace(c.header_oper, &c);
  for (int row = 0; row < r.rows; ++row) {
    auto found = by_header.find(icell(r, row, 0));
    Loop* l = found == by_header.end() ? nullptr : found->second;
    std::string word;
    std::vector<std::string> args;
    parse_user_dir(cell_text(r.cell(row, 2)), 0, word, args);
    std::printf("  user_dir %s\n", word.c_str());
    // Directives other than loop are only printed, so a missing loop is fatal just for this one.
    if (word != "loop") continue;
    if (!l) fatal_error("'cprg loop' not before loop\n");
    if (args.empty()) fatal_error("error in userdir\n");
    l->iter = std::atoi(args[0].c_str());
  }
}

void load_calls(LoadState& st) {
  QueryResult r;
  read_calls(expert_source());
  link_call_branches(expert_source());

  // The ids of the I/O operators are kept for load_usages, which does not warn about an array
  // without an index in them.
  read_table_cols("io", 2, r);
  for (int row = 0; row < r.rows; ++row) st.io_opers.push_back(icell(r, row, 0));
}

}  // namespace

// Variables come first because later steps resolve ids to them through find_var; user directives
// wait for the loops, whose header operators they are matched with.
void load_structure(LoadState& st) {
  load_vars();
  read_equivalences(expert_source());
  read_task_variants(expert_source());
  load_expressions();
  const LoadSource& src = expert_source();
  read_dims(src);
  read_loops(src);
  read_loop_tree(src);
  read_routines(src);
  read_commons(src);
  read_operators(src);
  load_user_dirs();
  load_calls(st);
}

}  // namespace txm::expert
