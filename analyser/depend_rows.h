// The dependence rows the analyser writes: depends with its dep_redop,
// dep_maybe and dep_usage rows, the accesses they name, and the reason rows.
#pragma once

#include <string>

#include "model/records.h"

namespace txm::analyser {

// "sum" ... "minloc" for the codes 0 to 9, "" for any other.
std::string redop_keyword(int code);

// Records one dependence of var in loop and writes its rows; the id of the
// last depends row written, or -1 when nothing was recorded (a user
// INDEPEND, or the same kind, sub and variable recorded already).
int add_depend(int kind, int sub, model::Loop* loop, model::Var* var, int dim, bool maybe);
void add_depend_usage(int kind, int sub, model::Loop* loop, model::Var* var, int dim, const model::VarAccess& access,
                      bool maybe);
void add_depend_usages(int kind, int sub, model::Loop* loop, model::Var* var, int dim, const model::VarAccess& first,
                       const model::VarAccess& second, bool maybe);
int add_depend_from_record(const model::Depend& record, model::Loop* loop);

// Forgets the dependences recorded in this run (tests run several models).
void reset_depend_rows();

// Writes one access (its indexes, its usage row on the loop's header
// operator and its usage_up link) unless usage holds its id already.
void db_write_var_access(const model::VarAccess& access, const model::Loop& loop);

// The ten fixed rows of loop_info_type, ids 1 to 10, in Windows-1251.
extern const char* const reason_texts[10];
void write_reason_rows();

}  // namespace txm::analyser
