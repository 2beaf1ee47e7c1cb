// The loader: reads the program database prog_name into the model's global
// containers, resolving ids into pointers. It reports inconsistent rows and
// goes on; only a few inconsistencies end the process.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace txm {

void get_tables();

// Appends the lines of the operators of every branches row (from, to).
void read_branches(std::vector<int>& from, std::vector<int>& to);

// Writes one use (and its index rows, and its usage_up link) into the open
// database unless its id is in usage already.
void db_write_var_access(const VarAccess& access, const Loop& loop);

// Dependence kind of a depends.T_type word; -1 for a word the loader does
// not take (REG among them).
int depend_kind_code(const char* word);
// Reduction operation of a dep_redop.T_redop word, any case; -1 when unknown.
int reduction_op_code(const char* word);
// The dep_redop.T_redop word of a reduction operation ("SUM" ... "MINLOC");
// empty for any other code.
std::string reduction_op_word(int code);

}  // namespace txm
