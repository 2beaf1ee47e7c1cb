// Shared by the two halves of the loader.
#pragma once

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/load_steps.h"
#include "progdb/access.h"
#include "progdb/cells.h"

namespace txm::expert {

// Work lists that live only while the model is loaded.
struct LoadState {
  std::vector<int> io_opers;  // the operators of the io rows
};

inline int icell(const progdb::QueryResult& r, int row, int col) { return progdb::cell_int(r.cell(row, col), 0); }
inline bool is_null(const progdb::QueryResult& r, int row, int col) { return r.cell(row, col) == nullptr; }

model::Var* find_var(int id);
int find_var_pos(int id);
model::Loop* find_loop(int id);
// Forgets the operator index of loop_of_oper (the lists were cleared).
void forget_oper_index();
// The first loop whose operators hold oper; its position in oper_ids.
model::Loop* loop_of_oper(int oper, size_t* index = nullptr);
// Line of the operator in its loop; -1 when no loop holds it.
int oper_line(int oper);

// The expert's reads and look-ups for the shared table steps.
const model::LoadSource& expert_source();

// Whether the I/O operator `oper` of loop l, of the given io mode, restricts
// its arrays.
bool io_restricts(const model::Loop& l, int oper, int mode);

void load_structure(LoadState& st);
void load_uses(LoadState& st);

}  // namespace txm::expert
