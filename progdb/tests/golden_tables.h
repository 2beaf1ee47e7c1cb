// The 63 tables of a new program database with their columns in order.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace txm::progdb::tests {

using TableColumns = std::pair<std::string, std::vector<std::string>>;

// Gives the expected layout as pairs of table name and column names, kept apart from the SQL texts
// so that the two can be compared. The order of columns matters as much as their names, because
// inserts without a column list fill them by position: in loops, F_time is the fourth entry, so
// its value must come fourth and is read back at index 3. A change to the schema's tables or
// columns has to be repeated here by hand. The T_ and F_ prefixes are part of the names and must
// be kept, since ColumnTable picks text or floating storage by them.
inline const std::vector<TableColumns>& golden_tables() {
  // Built on the first call and shared by later ones. As the function is inline, source files that
  // include this header use the same single list, and const keeps one test from changing what
  // another one expects.
  static const std::vector<TableColumns> t = {
      {"files", {"id", "T_filename"}},
      {"routines", {"id", "T_ident", "file", "line", "last_var_line", "root"}},
      {"program", {"routine", "scope"}},
      {"program_atr", {"routine", "T_attribute"}},
      {"vars", {"id", "T_ident", "routine", "T_type", "dims"}},
      {"dims", {"array", "dim", "low", "high"}},
      {"struct", {"id", "T_ident", "routine", "posno"}},
      {"structdef", {"struct_parent", "pos", "var"}},
      {"atr", {"var", "T_mode"}},
      {"dummies", {"routine", "var", "pos"}},
      {"comid", {"id", "T_ident"}},
      {"comdef", {"id"}},
      {"comvars", {"def", "var"}},
      {"comdecl", {"pe", "com", "def"}},
      {"expressions", {"id", "T_text"}},
      {"postfix", {"expr", "T_pfix"}},
      {"linexpr", {"expr", "monom"}},
      {"monoms", {"id", "coeff", "var"}},
      {"loops", {"id", "line", "last_line", "F_time", "var", "first", "last", "step"}},
      {"loop_iter", {"loop", "iter"}},
      {"loop_time_min_max", {"loop", "F_min", "F_max"}},
      {"looptree", {"self", "parent", "tightly"}},
      {"loop_type", {"loop", "T_type"}},
      {"loop_usage", {"id", "loop", "var", "T_mode"}},
      {"operators", {"id", "loop", "line"}},
      {"branches", {"self", "next", "weight"}},
      {"allocate", {"oper"}},
      {"usage", {"id", "oper", "var", "T_mode"}},
      {"usage_struct", {"use", "level", "field_use"}},
      {"indexes", {"use", "ind", "expr"}},
      {"triplet_indexes", {"use", "ind", "low", "high", "step"}},
      {"usage_up", {"use_up", "use_from"}},
      {"calls", {"id", "oper", "routine"}},
      {"arguments", {"call", "pos", "expr"}},
      {"expr_usage", {"expr", "use"}},
      {"io", {"oper", "mode"}},
      {"depends", {"id", "loop", "T_type", "var", "dim"}},
      {"dep_redop", {"depend_id", "T_redop"}},
      {"dep_redloc", {"depend_id", "var_id", "dims"}},
      {"dep_maybe", {"depend_id"}},
      {"dep_user", {"depend_id"}},
      {"dep_usage", {"depend_id", "usage_id"}},
      {"dep_len", {"depend_id", "loop_id", "len"}},
      {"analyzed", {"scal_dep", "arr_dep", "red_dep", "priv_dep"}},
      {"userdir", {"oper", "line", "T_dir"}},
      {"var_gr_set", {"id", "user"}},
      {"var_gr", {"id", "gr_set", "distr"}},
      {"var_g", {"var_gr", "var", "dim"}},
      {"classes", {"id", "T_ident", "T_comment"}},
      {"classizes", {"class", "var", "value"}},
      {"machs", {"id", "T_name", "T_comm_type", "F_TStart", "F_TByte", "proc_num", "proc_perf"}},
      {"grids", {"id", "T_ident", "dims", "T_comment"}},
      {"griddims", {"grid", "dim", "value"}},
      {"pvers", {"id", "T_ident", "T_comment"}},
      {"pvers_gr", {"pver", "gr_set"}},
      {"pdir", {"file", "line", "oper", "pver", "T_dir"}},
      {"poper", {"pver", "oper", "T_type", "var", "dim"}},
      {"parperf", {"pver", "grid", "class", "mach", "loop", "F_seqtime", "F_partime", "F_comtime", "T_file_pareff"}},
      {"loop_info", {"id", "loop", "type"}},
      {"loop_info_type", {"id", "T_text"}},
      {"loop_info_depends", {"loop_info", "depend"}},
      {"loop_info_usages", {"loop_info", "usage"}},
      {"loop_info_schemes", {"loop_info", "sch"}},
  };
  // Returns a reference to the static list, which outlives the call, so a caller may keep it or
  // iterate over it without copying the 63 entries.
  return t;
}

}  // namespace txm::progdb::tests
