// Table steps both loaders take, each in its own order. A loader hands in
// how it reads a table and finds a record by id, and its form: where the two
// loaders differ inside a step, a flag of the form says which way.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.h"
#include "model/table_rows.h"
#include "model/units.h"

namespace txm::model {

// The defaults are the expert's form.
struct LoaderForm {
  // vars: arrays counted by a rank above 0 (else by a rank other than 0).
  bool positive_rank_arrays = false;
  // vars: every var starts not private.
  bool clear_priv = false;
  // classes: "no task variants" when it has no rows (else no columns).
  bool no_variants_by_rows = false;
  // classes: without a "default" variant the default is the added "empty"
  // one (else the first).
  bool default_is_added = false;
  // linexpr: an expression is linear even when its term names no known monom.
  bool linear_without_monom = false;
  // loops: the time from the row (else every loop starts with 1).
  bool loop_time_from_table = true;
  // routines: "Routine[..]" for every row with a root cell (else only for a
  // root found).
  bool print_unknown_root = true;
  // dummies: a position below 1 is reported.
  bool report_bad_dummy = true;
  // comvars: a row joins the last block that holds its declaration (else the
  // first).
  bool last_block_of_def = false;
  // A blank line after the associates.
  bool blank_line_after_associates = true;
  // indexes, arguments: a NULL expression cell is looked up as id 0.
  bool null_expr_as_id_zero = false;
  // depends: a PRIV row marks its var priv (else has_priv_depend).
  bool priv_marks_var = false;
  // depends: dim from the row (else left 0).
  bool read_dim = false;
  // operators: an operator on the line of a child loop belongs to the child
  // (reported), and the first loop of its line takes it as header (else the
  // loop of the row, whose header it is when on the loop's line).
  bool operator_to_child_of_line = true;
  // operators: the unit is looked up, and a missing one reported, before
  // the line is checked (else after the operator is added).
  bool operator_unit_before_check = true;
  // operators: every unit's line and first operator are printed.
  bool print_first_opers = false;
};

struct LoadSource {
  // The table, read for a step that takes `columns` cells per row.
  TableRows (*read)(const std::string& table, int columns);
  Var* (*var)(int id);
  Loop* (*loop)(int id);
  Expression* (*expr)(int id);
  Routine* (*routine)(int id);
  // The loop whose operators hold the operator.
  Loop* (*loop_of_oper)(int oper);
  // The id of a ":" expression the loader adds.
  int (*new_expr_id)();
  LoaderForm form;
  // Told of every operator added to a loop (may be null).
  void (*operator_added)(int oper, Loop* loop) = nullptr;
};

// Empties the model's lists before a load.
void clear_model_lists();

// The var of a cell: NULL is none; an unknown id is none, and the first such
// row of a table is reported ("no such var used in <what>").
Var* var_of_cell(const LoadSource& src, const TableRows& t, int row, int col, bool& reported, const char* what);

// The comid count and the vars rows, appended to vars.
void read_vars(const LoadSource& src);
void read_equivalences(const LoadSource& src);

// The task variants and their values.
void read_task_variants(const LoadSource& src);

// The expressions rows, and ":" when they lack it.
void read_expressions(const LoadSource& src);
std::vector<Monom> read_monoms(const LoadSource& src);
// The linear terms (linexpr).
void read_linear_terms(const LoadSource& src, const std::vector<Monom>& monoms);
void read_postfix(const LoadSource& src);
void read_dims(const LoadSource& src);

// The loops rows, appended to loops.
void read_loops(const LoadSource& src);
void read_loop_tree(const LoadSource& src);

// The routines rows and their dummies.
void read_routines(const LoadSource& src);

// COMMON blocks declared in more than one program unit: their arrays of one
// name join one association group.
void read_commons(const LoadSource& src);

// The operators rows into the operator lists of their loops, the loops'
// header operators and the units' first operators.
void read_operators(const LoadSource& src);
// The loop of an operators row; null, reported, for a NULL loop cell or an
// unknown loop (the unknown one once per table).
Loop* operator_loop(const LoadSource& src, const TableRows& t, int row, bool& reported);

// The index expressions of every use id (indexes rows), in row order.
std::unordered_map<int, std::vector<Expression*>> index_lists(const LoadSource& src, const TableRows& ix);
// A usage row as an access without its indexes; false, reported, when the
// row names no known var.
bool access_of_usage_row(const LoadSource& src, const TableRows& u, int row, VarAccess& a);

void read_calls(const LoadSource& src);
// branch_link of every call from the branches rows.
void link_call_branches(const LoadSource& src);

// Call arguments and the call restriction of arrays passed to routines of
// no body.
void read_arguments(const LoadSource& src);

// The depends rows of a known kind, into their loops.
void read_depends(const LoadSource& src, const TableRows& t);
// The reduction operation of every depend named in dep_redop.
void read_reduction_ops(const LoadSource& src);

// The Depend records of every loop by id, in loop order then record order,
// as the model holds them when made.
class DependsById {
 public:
  DependsById();
  const std::vector<Depend*>& of(int id) const;

 private:
  std::unordered_map<int, std::vector<Depend*>> at_;
};

}  // namespace txm::model
