/*
 * Records a dependence both as a row of the depends table and as an entry in the loop's own list,
 * under one id counted up from the table's maximum. The usage variants add the dependence first,
 * because its id goes into their dep_usage rows; on -1 they write nothing.
 */
#include "expert/schemes/depend_rows.h"

#include <string>

#include "expert/loader.h"
#include "progdb/access.h"

namespace txm::expert::schemes {

using namespace model;
using namespace progdb;

namespace {

std::string depend_values(int id, const Loop& loop, const char* type, const Var& var) {
  return std::to_string(id) + ", " + std::to_string(loop.id) + ", '" + type + "', " + std::to_string(var.id) +
         ", NULL";
}

std::string usage_values(int id, const VarAccess& access) {
  return std::to_string(id) + ", " + std::to_string(access.id);
}

}  // namespace

int add_depend(int kind, int sub, Loop& loop, Var& var, int dim) {
  int id = static_cast<int>(db_max_id("depends"));
  std::string values;
  // Each case that holds takes the next id and replaces the row before it.
  if (sub == RED_REGULAR) values = depend_values(++id, loop, "FLOW", var);
  if (sub == RED_OUT) values = depend_values(++id, loop, "OUT", var);
  // With a maximum of 7, RED_OUT together with DEP_PRIV passes through 8 and inserts only the PRIV
  // row, with id 9.
  if (kind == DEP_PRIV) values = depend_values(++id, loop, "PRIV", var);
  // Returning before the insert leaves table and loop unchanged when no case holds.
  if (values.empty()) return -1;
  db_insert("depends", values);
  Depend d;
  d.id = id;
  d.kind = kind;
  d.var_name = var.name;
  d.var = &var;
  d.sub = sub;
  d.dim = dim;
  loop.depends.push_back(d);
  return id;
}

void add_depend_usage(int kind, int sub, Loop& loop, Var& var, int dim, const VarAccess& access) {
  int id = add_depend(kind, sub, loop, var, dim);
  if (id == -1) return;
  db_write_var_access(access, loop);
  db_insert("dep_usage", usage_values(id, access));
}

void add_depend_usages(int kind, int sub, Loop& loop, Var& var, int dim, const VarAccess& first,
                       const VarAccess& second) {
  int id = add_depend(kind, sub, loop, var, dim);
  if (id == -1) return;
  db_write_var_access(first, loop);
  db_write_var_access(second, loop);
  db_insert("dep_usage", usage_values(id, first));
  db_insert("dep_usage", usage_values(id, second));
}

}  // namespace txm::expert::schemes
