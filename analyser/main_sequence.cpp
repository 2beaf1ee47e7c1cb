#include "analyser/main_sequence.h"

#include <unistd.h>

#include <cstdio>

#include "analyser/analyser_schema.h"
#include "analyser/analyser_state.h"
#include "analyser/dependence.h"
#include "analyser/dumps.h"
#include "analyser/loader.h"
#include "expert/assoc/assoc_options.h"
#include "expert/assoc/associations.h"
#include "expert/assoc/usages_up.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/text_dump.h"
#include "progdb/access.h"

namespace txm {
namespace sorvik {

namespace {

bool readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The analyser's form of the shared passes.
AssocOptions analyser_assoc_options() {
  AssocOptions o;
  o.trace = kAnalyserLogLevel > 1;
  o.single_iteration_to_first = false;
  o.that_as_own_record = false;
  o.next_usage_id = next_usage_id;
  return o;
}

}  // namespace

void split_path(const std::string& arg, std::string& dir, std::string& name) {
  dir.clear();
  name = arg;
  for (size_t i = arg.size(); i-- > 1;) {
    if (arg[i] == '/') {
      dir = arg.substr(0, i);
      name = arg.substr(i + 1);
      return;
    }
  }
}

int run_sorvik(int argc, char** argv) {
  associations.clear();
  var_stack.clear();
  default_task = -1;

  if (argc < 2) {
    prog_name = "test";
    prog_dir.clear();
  } else {
    split_path(argv[1], prog_dir, prog_name);
    if (!prog_dir.empty() && chdir(prog_dir.c_str()) != 0) {
      // A failed change leaves the database to be looked for here.
    }
  }
  text_dump_mode = kAnalyserTextDumpMode;
  if (!readable(prog_name + ".db") && !text_dump_mode) {
    std::printf("Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n");
    std::fflush(stdout);
    return 1;  // the job is not done: callers take 0 for success
  }

  DbOptions db;
  db.debug_prints = true;
  db.synchronous_off = true;  // each insert still commits by itself
  db.schema = analyser_schema_statements();
  db_set_options(db);
  set_assoc_options(analyser_assoc_options());

  std::printf("PROJ %s %s\n", prog_dir.c_str(), prog_name.c_str());
  std::printf("Get_tables\n");
  if (text_dump_mode && !readable(dump_file_name)) dump_db_to_text();
  get_tables();
  std::printf("DB read done\n");
  var_stack.clear();

  main_routine = -1;
  for (size_t i = 0; i < routines.size(); ++i)
    if (routines[i].id == 1) {
      main_routine = static_cast<int>(i);
      break;
    }
  if (main_routine < 0) fatal_error("No main with id==1\n");

  default_task = task_variants.size() > 1 ? 1 : 0;
  print_task_variants();

  set_routine_ids();
  print_call_tree();
  build_associations();
  print_call_tree();
  if (!routines.empty()) print_loop_tree(routines.front().root, 0);

  all_usages_up();
  print_vars();
  if (!routines.empty()) print_loop_tree(routines.front().root, 0);

  analyse_all_loops();
  print_depend_info();
  if (!routines.empty()) print_loop_tree(routines.front().root, 0);
  std::fflush(stdout);
  return 0;
}

}  // namespace sorvik
}  // namespace txm
