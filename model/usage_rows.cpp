/*
 * Writes one access to the database: its index expressions, its index rows, its usage row, then
 * the link to the access it was copied from. The caller's UsageWriter says what is stored already
 * and is told of new usage and usage_up rows, but not of index rows.
 */
#include "model/usage_rows.h"

#include <cstdio>

#include "model/expression_rows.h"
#include "model/usage_print.h"
#include "progdb/access.h"

namespace txm::model {

using namespace progdb;

void write_usage_rows(const VarAccess& access, const Loop& loop, bool null_var_null) {
  std::printf("add to db usage ");
  print_usage(access);
  std::printf("\n");
  for (Expression* e : access.index)
    if (e) write_made_expression(*e);
  // Positions are stored from 1, and a missing index still gets a row, so the later ones keep
  // their place.
  for (size_t i = 0; i < access.index.size(); ++i) {
    const Expression* e = access.index[i];
    db_insert_values("indexes", {access.id, static_cast<long long>(i) + 1, e ? DbValue(e->id) : DbValue()});
  }
  DbValue var = access.var ? DbValue(access.var->id) : null_var_null ? DbValue() : DbValue(0);
  db_insert_values("usage", {access.id, loop.header_oper, var, access.mode == 'W' ? "WRITE" : "READ"});
}

void db_write_var_access(const VarAccess& access, const Loop& loop, const UsageWriter& writer) {
  // A stored usage row ends the call, so a link still absent is not added then.
  if (writer.written("usage", access.id)) return;
  write_usage_rows(access, loop, writer.null_var_null);
  if (writer.added) writer.added("usage", access.id);
  if (!access.that && !writer.trace_link) return;
  bool linked = writer.written("usage_up", access.id);
  if (writer.trace_link) std::printf("use->that=%d  %d\n", access.that ? access.that->id : 0, linked ? 1 : 0);
  if (!access.that || linked) return;
  db_insert_values("usage_up", {access.id, access.that->id});
  if (writer.added) writer.added("usage_up", access.id);
}

}  // namespace txm::model
