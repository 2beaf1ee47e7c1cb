#include "analyser/main_sequence.h"

#include <cstdio>

#include "analyser/analyser_schema.h"
#include "analyser/analyser_state.h"
#include "analyser/dependence.h"
#include "analyser/dumps.h"
#include "analyser/loader.h"
#include "analyser/storage.h"
#include "model/globals.h"
#include "model/program_entry.h"
#include "model/program_run.h"
#include "model/run_state.h"
#include "model/text_dump.h"
#include "passes/assoc/assoc_options.h"
#include "passes/assoc/associations.h"
#include "passes/assoc/usages_up.h"
#include "progdb/access.h"
#include "progdb/file_probe.h"

namespace txm::analyser {

using namespace passes::assoc;
using namespace model;
using namespace progdb;

namespace {

// The analyser's form of the shared passes.
AssocOptions analyser_assoc_options() {
  AssocOptions o;
  o.trace = kAnalyserLogLevel > 1;
  o.that_as_own_record = false;
  o.same_place = [](const Var* a, const Var* b) { return same_place(a, b); };
  return o;
}

}  // namespace

int run_sorvik(int argc, char** argv) {
  RunState run;  // this run's state, the model empty
  // The state the shared passes and the analyser's files keep, as a new
  // process has it.
  reset_assoc_state();
  reset_usages_up_state();
  reset_analyser_files();

  text_dump_mode() = kAnalyserTextDumpMode;
  if (!enter_program(argc, argv, text_dump_mode())) return 1;  // callers take 0 for success

  DbOptions db;
  db.debug_prints = true;
  db.synchronous_off = true;
  db.schema = analyser_schema_statements();
  db_set_options(db);
  set_assoc_options(analyser_assoc_options());
  db_single_thread();  // one thread reaches the database: SQLite takes no locks of its own
  if (!begin_program_run()) return 1;

  print_project_line();
  if (text_dump_mode() && !file_readable(dump_file_name)) dump_db_to_text();
  get_tables();
  std::printf("DB read done\n");
  select_main_and_task();

  build_storage_map();
  set_routine_ids();
  print_call_tree();
  build_associations();
  print_call_tree();
  if (!routines().empty()) print_loop_tree(routines().front().root, 0);

  all_usages_up();
  print_vars();
  if (!routines().empty()) print_loop_tree(routines().front().root, 0);

  analyse_all_loops();
  print_depend_info();
  if (!routines().empty()) print_loop_tree(routines().front().root, 0);
  std::fflush(stdout);
  return end_program_run() ? 0 : 1;
}

}  // namespace txm::analyser
