// Look-ups by id of the model's records through indexes, first record of an
// id winning, as a walk in load order would find it.
#pragma once

#include "model/records.h"

namespace txm::model {

Var* indexed_var(int id);
// Position in vars; -1 when no variable has the id.
int indexed_var_pos(int id);
Loop* indexed_loop(int id);
Expression* indexed_expr(int id);
// Position in routines; -1 when no unit has the id.
int indexed_routine_pos(int id);

// Position in loops of the first loop whose own statements hold the
// operator; -1 when none does.
int indexed_oper_loop_pos(int oper);
// The operator's first place in that loop's oper_ids; -1 when none.
int indexed_oper_place(int oper);

// Position of the variable's record in vars; -1 when it is none of them.
int var_index(const Var* v);

// Forgets the indexes (the lists were cleared).
void forget_id_indexes();

}  // namespace txm::model
