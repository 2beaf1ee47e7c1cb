// The model one run works on, filled once by the loader: held by the run's
// state (model/run_state.h) and reached through these accessors.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/records.h"

namespace txm::model {

struct ModelState {
  std::deque<Var> vars;
  std::deque<Loop> loops;
  std::deque<Routine> routines;
  std::deque<Expression> expressions;
  std::deque<Call> calls;
  std::deque<TaskVariant> task_variants;
  int default_task = -1;
  std::vector<std::vector<Var*>> associations;
  std::vector<std::vector<VarAccess*>> association_offsets;
  std::vector<Var*> var_stack;
  std::string prog_dir;
  std::string prog_name;
  int user_group = -1;
  int main_routine = 0;
  // Read from the text dump instead of the database (model/text_dump.h).
  bool text_dump_mode = false;
};

// The current run state's model; only RunState sets it.
extern ModelState* current_model;

// Called in inner loops: one load each.
inline std::deque<Var>& vars() { return current_model->vars; }
inline std::deque<Loop>& loops() { return current_model->loops; }
inline std::deque<Routine>& routines() { return current_model->routines; }
inline std::deque<Expression>& expressions() { return current_model->expressions; }
inline std::deque<Call>& calls() { return current_model->calls; }
inline std::deque<TaskVariant>& task_variants() { return current_model->task_variants; }
inline int& default_task() { return current_model->default_task; }
inline std::vector<std::vector<Var*>>& associations() { return current_model->associations; }
inline std::vector<std::vector<VarAccess*>>& association_offsets() { return current_model->association_offsets; }
inline std::vector<Var*>& var_stack() { return current_model->var_stack; }
inline std::string& prog_dir() { return current_model->prog_dir; }
inline std::string& prog_name() { return current_model->prog_name; }
inline int& user_group() { return current_model->user_group; }
inline int& main_routine() { return current_model->main_routine; }

extern const char* const dump_file_name;

}  // namespace txm::model
