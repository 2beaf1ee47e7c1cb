// Generated once from the table list of the program database; edit with care:
// the column order is read by position.
#include "progdb/schema.h"

namespace txm::progdb {

// Run in order up to the null entry. Inserts name no columns, so adding, dropping or moving one
// breaks every writer of that table. The T_ and F_ prefixes matter too: ColumnTable picks a
// column's storage by them. INT PRIMARY KEY is not SQLite's INTEGER PRIMARY KEY, so id is separate
// from the rowid. References such as routines.id stand in comments only and SQLite enforces none.
// Each -- comment needs its \n, or it swallows the SQL after it. Entry 46 holds three statements
// and its commit needs a transaction already open; it leaves a new one open behind it.
const char* const schema_statements[] = {
    // 1
    "CREATE TABLE -- TXM expert interface: program database, version 4.6 of 09.11.2011\nfiles(\n"
    "   id INT PRIMARY KEY, -- file id\n   T_filename -- source file name\n"
    ");\n",
    // 2
    "CREATE TABLE routines(\n"
    "   id INT PRIMARY KEY, -- program unit id\n   T_ident, -- unit name\n   file, -- files.id\n   line, -- line of the unit header\n   last_var_line, -- last line of the declarations, NULL for a library unit\n   root -- loops.id of the unit body\n"
    ");\n",
    // 3
    "CREATE TABLE program(\n"
    "   routine, -- routines.id of an internal or module procedure\n   scope -- routines.id of the enclosing unit, NULL when global\n"
    ");\n",
    // 4
    "CREATE TABLE program_atr(\n"
    "   routine, -- routines.id\n   T_attribute -- RECURSIVE, PURE, ELEMENTAL or MAIN\n"
    ");\n",
    // 5
    "CREATE TABLE vars(\n"
    "   id INT PRIMARY KEY, -- variable id\n   T_ident, -- name\n   routine, -- routines.id\n   T_type, -- type as text\n   dims -- number of dimensions, 0 for a scalar\n"
    ");\n",
    // 6
    "CREATE TABLE dims(\n"
    "   array, -- vars.id\n   dim, -- dimension, from 1\n   low, -- expressions.id of the lower bound\n   high -- expressions.id of the upper bound\n"
    ");\n",
    // 7
    "CREATE TABLE struct(\n"
    "   id INT PRIMARY KEY, -- derived type id\n   T_ident, -- type name\n   routine, -- routines.id\n   posno -- number of fields\n"
    ");\n",
    // 8
    "CREATE TABLE structdef(\n"
    "   struct_parent, -- struct.id\n   pos, -- field position\n   var -- vars.id\n"
    ");\n",
    // 9
    "CREATE TABLE atr(\n"
    "   var, -- vars.id\n   T_mode -- DATA, SAVE, EQUIVALENCE, OVERLAP, ALLOCATABLE, POINTER, TARGET, OPTIONAL\n"
    ");\n",
    // 10
    "CREATE TABLE dummies(\n"
    "   routine, -- routines.id\n   var, -- vars.id\n   pos -- position in the header, from 1\n"
    ");\n",
    // 11
    "CREATE TABLE comid(\n"
    "   id INT PRIMARY KEY, -- COMMON block id\n   T_ident -- block name\n"
    ");\n",
    // 12
    "CREATE TABLE comdef(\n"
    "   id INT PRIMARY KEY -- COMMON layout id\n"
    ");\n",
    // 13
    "CREATE TABLE comvars(\n"
    "   def, -- comdef.id\n   var -- vars.id\n"
    ");\n",
    // 14
    "CREATE TABLE comdecl(\n"
    "   pe, -- routines.id\n   com, -- comid.id\n   def -- comdef.id\n"
    ");\n",
    // 15
    "CREATE TABLE expressions(\n"
    "   id INT PRIMARY KEY, -- expression id\n   T_text -- expression text\n"
    ");\n",
    // 16
    "CREATE TABLE postfix(\n"
    "   expr, -- expressions.id\n   T_pfix -- postfix text, items separated by ;\n"
    ");\n",
    // 17
    "CREATE TABLE linexpr(\n"
    "   expr, -- expressions.id\n   monom -- monoms.id\n"
    ");\n",
    // 18
    "CREATE TABLE monoms(\n"
    "   id INT PRIMARY KEY, -- term id\n   coeff, -- integer coefficient\n   var -- vars.id, NULL for the constant term\n"
    ");\n",
    // 19
    "CREATE TABLE loops(\n"
    "   id INT PRIMARY KEY, -- loop id\n   line, -- header line\n   last_line, -- last line\n   F_time, -- time of one iteration without nested loops, microseconds\n   var, -- vars.id of the loop variable\n   first, -- expressions.id\n   last, -- expressions.id\n   step -- expressions.id\n"
    ");\n",
    // 20
    "CREATE TABLE loop_iter(\n"
    "   loop, -- loops.id\n   iter -- iteration count given by the user\n"
    ");\n",
    // 21
    "CREATE TABLE loop_time_min_max(\n"
    "   loop, -- loops.id\n   F_min, -- smallest time of one iteration\n   F_max -- largest time of one iteration\n"
    ");\n",
    // 22
    "CREATE TABLE looptree(\n"
    "   self, -- loops.id\n   parent, -- loops.id, NULL for a root\n   tightly -- 1 when tightly nested in the parent\n"
    ");\n",
    // 23
    "CREATE TABLE loop_type(\n"
    "   loop, -- loops.id\n   T_type -- WHILE or GOTO\n"
    ");\n",
    // 24
    "CREATE TABLE loop_usage(\n"
    "   id INT PRIMARY KEY, -- id\n   loop, -- loops.id\n   var, -- vars.id\n   T_mode -- WRITE, READ or NULL\n"
    ");\n",
    // 25
    "CREATE TABLE operators(\n"
    "   id INT PRIMARY KEY, -- statement id\n   loop, -- loops.id of the enclosing loop\n   line -- line\n"
    ");\n",
    // 26
    "CREATE TABLE branches(\n"
    "   self, -- operators.id, from\n   next, -- operators.id, to\n   weight -- weight or NULL\n"
    ");\n",
    // 27
    "CREATE TABLE allocate(\n"
    "   oper -- operators.id\n"
    ");\n",
    // 28
    "CREATE TABLE usage(\n"
    "   id INT PRIMARY KEY, -- access id\n   oper, -- operators.id\n   var, -- vars.id\n   T_mode -- READ, WRITE or NULL for a call argument\n"
    ");\n",
    // 29
    "CREATE TABLE usage_struct(\n"
    "   use, -- usage.id of the structure\n   level, -- nesting level, from 1\n   field_use -- usage.id of the field\n"
    ");\n",
    // 30
    "CREATE TABLE indexes(\n"
    "   use, -- usage.id\n   ind, -- dimension, from 1\n   expr -- expressions.id\n"
    ");\n",
    // 31
    "CREATE TABLE triplet_indexes(\n"
    "   use, -- usage.id\n   ind, -- dimension\n   low, -- expressions.id\n   high, -- expressions.id\n   step -- expressions.id\n"
    ");\n",
    // 32
    "CREATE TABLE usage_up(\n"
    "   use_up, -- usage.id of the outer access\n   use_from -- usage.id of the inner access\n"
    ");\n",
    // 33
    "CREATE TABLE calls(\n"
    "   id INT PRIMARY KEY, -- call id\n   oper, -- operators.id of the call\n   routine -- routines.id of the callee\n"
    ");\n",
    // 34
    "CREATE TABLE arguments(\n"
    "   call, -- calls.id\n   pos, -- position, from 1\n   expr -- expressions.id\n"
    ");\n",
    // 35
    "CREATE TABLE expr_usage(\n"
    "   expr, -- expressions.id\n   use -- usage.id\n"
    ");\n",
    // 36
    "CREATE TABLE io(\n"
    "   oper, -- operators.id\n   mode -- 0 or the number of a special feature\n"
    ");\n",
    // 37
    "CREATE TABLE depends(\n"
    "   id INT PRIMARY KEY, -- dependence id\n   loop, -- loops.id\n   T_type, -- dependence kind\n   var, -- vars.id, NULL for EXIT\n   dim -- not used\n"
    ");\n",
    // 38
    "CREATE TABLE dep_redop(\n"
    "   depend_id, -- depends.id\n   T_redop -- reduction operation\n"
    ");\n",
    // 39
    "CREATE TABLE dep_redloc(\n"
    "   depend_id, -- depends.id\n   var_id, -- vars.id of the location array\n   dims -- elements kept for the location\n"
    ");\n",
    // 40
    "CREATE TABLE dep_maybe(\n"
    "   depend_id -- depends.id\n"
    ");\n",
    // 41
    "CREATE TABLE dep_user(\n"
    "   depend_id -- depends.id\n"
    ");\n",
    // 42
    "CREATE TABLE dep_usage(\n"
    "   depend_id, -- depends.id\n   usage_id -- usage.id\n"
    ");\n",
    // 43
    "CREATE TABLE dep_len(\n"
    "   depend_id, -- depends.id\n   loop_id, -- loops.id\n   len -- distance in iterations\n"
    ");\n",
    // 44
    "CREATE TABLE analyzed(\n"
    "   scal_dep, -- scalar dependences: 0 none, 1 local, 2 across calls\n   arr_dep, -- array dependences\n   red_dep, -- reductions\n   priv_dep -- private variables\n"
    ");\n",
    // 45
    "CREATE TABLE userdir(\n"
    "   oper, -- operators.id of the statement after it\n   line, -- line\n   T_dir -- directive text\n"
    ");\n",
    // 46
    "commit;\nbegin transaction;\nCREATE TABLE var_gr_set(\n"
    "   id INT PRIMARY KEY, -- grouping id\n   user -- 1 for the user's grouping\n"
    ");\n",
    // 47
    "CREATE TABLE var_gr(\n"
    "   id INT PRIMARY KEY, -- group id\n   gr_set, -- var_gr_set.id\n   distr -- distribute it or not (-2=not, -1=yes, 0..n - proc_dim)\n"
    ");\n",
    // 48
    "CREATE TABLE var_g(\n"
    "   var_gr, -- var_gr.id\n   var, -- vars.id\n   dim -- array dimension, 0 for a scalar\n"
    ");\n",
    // 49
    "CREATE TABLE classes(\n"
    "   id INT PRIMARY KEY, -- task variant id\n   T_ident, -- unique name\n   T_comment -- comment\n"
    ");\n",
    // 50
    "CREATE TABLE classizes(\n"
    "   class, -- classes.id\n   var, -- vars.id of the parameter\n   value -- integer value\n"
    ");\n",
    // 51
    "CREATE TABLE machs(\n"
    "   id INT PRIMARY KEY, -- machine id\n   T_name, -- name\n   T_comm_type, -- myrinet or ethernet\n   F_TStart, -- message start-up time, microseconds\n   F_TByte, -- time per byte, microseconds\n   proc_num, -- processor count\n   proc_perf -- processor performance\n"
    ");\n",
    // 52
    "CREATE TABLE grids(\n"
    "   id INT PRIMARY KEY, -- grid id\n   T_ident, -- unique name\n   dims, -- number of dimensions\n   T_comment -- comment\n"
    ");\n",
    // 53
    "CREATE TABLE griddims(\n"
    "   grid, -- grids.id\n   dim, -- dimension\n   value -- processors in that dimension\n"
    ");\n",
    // 54
    "CREATE TABLE pvers(\n"
    "   id INT PRIMARY KEY, -- parallel version id\n   T_ident, -- unique name\n   T_comment -- comment\n"
    ");\n",
    // 55
    "CREATE TABLE pvers_gr(\n"
    "   pver, -- pvers.id\n   gr_set -- var_gr_set.id\n"
    ");\n",
    // 56
    "CREATE TABLE pdir(\n"
    "   file, -- files.id\n   line, -- line the directive goes before\n   oper, -- operators.id\n   pver, -- pvers.id\n   T_dir TEXT -- directive text\n"
    ");\n",
    // 57
    "CREATE TABLE poper(\n"
    "   pver, -- pvers.id\n   oper, -- operators.id\n   T_type, -- red, across, comm_priv, shadow or remote\n   var, -- vars.id\n   dim -- dimension\n"
    ");\n",
    // 58
    "CREATE TABLE parperf(\n"
    "   pver, -- pvers.id\n   grid, -- grids.id\n   class, -- classes.id\n   mach, -- machs.id\n   loop, -- loops.id\n   F_seqtime, -- sequential time, s\n   F_partime, -- parallel time, s\n   F_comtime, -- communication time, s\n   T_file_pareff -- file with the execution characteristics\n"
    ");\n",
    // 59
    "CREATE TABLE loop_info(\n"
    "   id INT PRIMARY KEY, -- finding id\n   loop, -- loops.id\n   type -- loop_info_type.id\n"
    ");\n",
    // 60
    "CREATE TABLE loop_info_type(\n"
    "   id INT PRIMARY KEY, -- kind id\n   T_text -- explanation\n"
    ");\n",
    // 61
    "CREATE TABLE loop_info_depends(\n"
    "   loop_info, -- loop_info.id\n   depend -- depends.id\n"
    ");\n",
    // 62
    "CREATE TABLE loop_info_usages(\n"
    "   loop_info, -- loop_info.id\n   usage -- usage.id\n"
    ");\n",
    // 63
    "CREATE TABLE loop_info_schemes(\n"
    "   loop_info, -- loop_info.id\n   sch -- pvers.id\n"
    ");\n",
    // 64
    "\n   -- END OF SCHEMA \n\n",
    nullptr,
};

// Counts the entries before the closing null, which is the loop's only stop: without it the walk
// would run past the array. The result is a number of entries, not of tables or statements. The
// list above gives 64, though it creates 63 tables, because the last entry is only an SQL comment,
// and entry 46 counts once although it holds three statements. A schema set through DbOptions is
// not looked at.
int schema_statement_count() {
  // Serves as index and count at once: the entry marked 1 is at index 0 and the one marked 64 at
  // index 63.
  int n = 0;
  while (schema_statements[n]) ++n;
  // Here n is the index of the null entry, which equals the number of entries before it; a list
  // holding only the null would give 0.
  return n;
}

}  // namespace txm::progdb
