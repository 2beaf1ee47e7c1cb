// Table steps both loaders take, each in its own order. A loader hands in
// how it reads a table and how it finds a record by id; where the two
// loaders differ inside a step, an option says which way.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.h"
#include "model/table_rows.h"

namespace txm {

struct LoadSource {
  // The table, read for a step that takes `columns` cells per row.
  TableRows (*read)(const std::string& table, int columns);
  Var* (*var)(int id);
  Loop* (*loop)(int id);
  Expression* (*expr)(int id);
  Routine* (*routine)(int id);
  // The loop whose operators hold the operator.
  Loop* (*loop_of_oper)(int oper);
};

// Empties the model's lists before a load.
void clear_model_lists();

// The var of a cell: NULL is none; an unknown id is none, and the first such
// row of a table is reported ("no such var used in <what>").
Var* var_of_cell(const LoadSource& src, const TableRows& t, int row, int col, bool& reported, const char* what);

struct VarReadOptions {
  // Arrays counted by a rank above 0 (else by a rank other than 0).
  bool positive_rank_arrays = false;
  // Every var starts not private.
  bool clear_priv = false;
};
// The comid count and the vars rows, appended to vars.
void read_vars(const LoadSource& src, const VarReadOptions& opt);
void read_equivalences(const LoadSource& src);

struct TaskReadOptions {
  // "no task variants" when classes has no rows (else when it has no columns).
  bool none_by_rows = false;
  // Without a "default" variant the default is the added "empty" one (else
  // the first).
  bool default_is_added = false;
};
// The task variants and their values.
void read_task_variants(const LoadSource& src, const TaskReadOptions& opt);

// The expressions rows, and ":" (of id colon_id()) when they lack it.
void read_expressions(const LoadSource& src, int (*colon_id)());
std::vector<Monom> read_monoms(const LoadSource& src);
// The linear terms (linexpr). With mark_without_monom an expression is
// linear even when its term names no known monom.
void read_linear_terms(const LoadSource& src, const std::vector<Monom>& monoms, bool mark_without_monom);
void read_postfix(const LoadSource& src);
void read_dims(const LoadSource& src);

// The loops rows, appended to loops. Without time_from_table every loop
// starts with time 1.
void read_loops(const LoadSource& src, bool time_from_table);
void read_loop_tree(const LoadSource& src);

struct RoutineReadOptions {
  // "Routine[..]" for every row with a body root, or only for a root found.
  bool print_unknown_root = true;
  // Report a dummy of position below 1.
  bool report_bad_dummy = true;
};
void read_routines(const LoadSource& src, const RoutineReadOptions& opt);

struct CommonReadOptions {
  // A comvars row joins the last block that holds its declaration, not the
  // first.
  bool last_block_of_def = false;
  // A blank line after the associates.
  bool blank_line_after = true;
};
// COMMON blocks declared in more than one program unit: their arrays of one
// name join one association group.
void read_commons(const LoadSource& src, const CommonReadOptions& opt);

// The unit whose body tree holds the loop.
Routine* routine_of_tree(Loop* loop);
// The loop of an operators row; null, reported, for a NULL loop cell or an
// unknown loop (the unknown one once per table).
Loop* operator_loop(const LoadSource& src, const TableRows& t, int row, bool& reported);

// The index expressions of every use id (indexes rows), in row order. With
// null_as_id_zero a NULL expression cell is looked up as id 0.
std::unordered_map<int, std::vector<Expression*>> index_lists(const LoadSource& src, const TableRows& ix,
                                                              bool null_as_id_zero);
// A usage row as an access without its indexes; false, reported, when the
// row names no known var.
bool access_of_usage_row(const LoadSource& src, const TableRows& u, int row, VarAccess& a);

void read_calls(const LoadSource& src);
// branch_link of every call from the branches rows.
void link_call_branches(const LoadSource& src);

// Call arguments and the call restriction of arrays passed to routines of
// no body. With null_arg_as_id_zero a NULL argument cell is looked up as id 0.
void read_arguments(const LoadSource& src, bool null_arg_as_id_zero);

struct DependReadOptions {
  // A PRIV row marks its var priv (else has_priv_depend).
  bool priv_marks_var = false;
  // dim from the row (else left 0).
  bool read_dim = false;
};
// The depends rows of a known kind, into their loops.
void read_depends(const LoadSource& src, const TableRows& t, const DependReadOptions& opt);
// The reduction operation of every depend named in dep_redop.
void read_reduction_ops(const LoadSource& src);

}  // namespace txm
