// The process-wide model state, filled once by the loader.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/records.h"

namespace txm::model {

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
extern std::string prog_dir;
extern std::string prog_name;
extern int user_group;
extern int main_routine;
extern const char* const dump_file_name;

// Empties every container and puts every value back to its start value
// (the process starts this way; tests run several models in one process).
void reset_globals();

}  // namespace txm::model
