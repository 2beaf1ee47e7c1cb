// The process-wide model state, filled once by the loader.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/records.h"

namespace txm {

extern std::deque<Var> vars;
extern std::deque<Loop> loops;
extern std::deque<Routine> routines;
extern std::deque<Expression> expressions;
extern std::deque<Call> calls;
extern std::deque<TaskVariant> task_variants;
extern int default_task;
extern std::vector<std::vector<Var*>> associations;
extern std::vector<std::vector<VarAccess*>> association_offsets;
extern std::vector<Var*> var_stack;
extern std::deque<Machine> machines;
extern int current_machine;
extern std::vector<std::vector<int>> proc_sets;
extern int best_par_id;
extern double best_par_time;
extern std::vector<int> best_proc_set;
extern std::string prog_dir;
extern std::string prog_name;
extern int user_group;
extern int main_routine;
extern const char* const dump_file_name;

// Empties every container and puts every value back to its start value
// (the process starts this way; tests run several models in one process).
void reset_globals();

}  // namespace txm
