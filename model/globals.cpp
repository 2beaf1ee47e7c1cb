#include "model/globals.h"

#include "model/id_index.h"

#include "model/row_ids.h"

namespace txm::model {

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
const char* const dump_file_name = "xp_data.txt";

void reset_globals() {
  reset_row_ids();
  forget_id_indexes();
  vars.clear();
  loops.clear();
  routines.clear();
  expressions.clear();
  calls.clear();
  task_variants.clear();
  default_task = -1;
  associations.clear();
  association_offsets.clear();
  var_stack.clear();
  prog_dir.clear();
  prog_name.clear();
  user_group = -1;
  main_routine = 0;
}

}  // namespace txm::model
