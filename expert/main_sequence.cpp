#include "expert/main_sequence.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "expert/assoc/associations.h"
#include "expert/assoc/usages_up.h"
#include "model/config_files.h"
#include "model/dumps.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/loader.h"
#include "model/text_dump.h"

namespace txm {

void split_prog_path(const char* arg, std::string& dir, std::string& name) {
  std::string a = arg ? arg : "";
  dir.clear();
  name = a;
  for (size_t i = a.size(); i-- > 1;) {
    if (a[i] == '/') {
      dir = a.substr(0, i);
      name = a.substr(i + 1);
      return;
    }
  }
}

namespace {

bool readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

int run_expert(int argc, char** argv, const ExpertSettings& settings) {
  std::printf("DADed works only with DB version 4.4, 29.03.2011\n");
  user_group = -1;
  default_task = -1;
  associations.clear();

  if (argc < 2) {
    prog_name = "test";
    prog_dir.clear();
  } else {
    split_prog_path(argv[1], prog_dir, prog_name);
    if (!prog_dir.empty() && chdir(prog_dir.c_str()) != 0) {
      // A failed change is ignored: the database is looked for here.
    }
  }

  if (!readable(prog_name + ".db") && !settings.text_dump_mode) {
    std::printf("Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n");
    std::fflush(stdout);
    return 1;  // the job is not done: callers take 0 for success
  }
  std::printf("PROJ %s %s\n", prog_dir.c_str(), prog_name.c_str());
  std::printf("Get_tables\n");

  text_dump_mode = settings.text_dump_mode;
  bool dump_written = false;
  if (text_dump_mode && !readable(dump_file_name)) {
    dump_db_to_text();
    dump_written = true;
  }
  (void)dump_written;  // the array graph is saved into a dump written in this run

  get_tables();
  read_task_files();
  read_machine_files();
  init_proc_sets();
  current_machine = static_cast<int>(machines.size()) - 1;

  std::printf("DB read done\n");
  print_vars();
  const Machine& m = machines[static_cast<size_t>(current_machine)];
  std::printf("MACHINE %s  tstart=%f  tbyte=%f   proc_perf=%d\n", m.name.c_str(), m.TStart, m.TByte, m.proc_perf);

  // One list of parallel versions per program unit comes here with the versions.
  var_stack.clear();

  main_routine = -1;
  for (size_t i = 0; i < routines.size(); ++i) {
    if (routines[i].id == 1) {
      main_routine = static_cast<int>(i);
      break;
    }
  }
  if (main_routine < 0) fatal_error("No main with id==1\n");

  default_task = task_variants.size() > 1 ? 1 : 0;

  print_task_variants();
  set_routine_ids();
  build_associations();

  std::printf("\nLOOP TREE from root\n");
  print_loop_tree(routines[static_cast<size_t>(main_routine)].root, 0);

  // Control graph and array graph (use_graphs) come here.

  all_usages_up();
  print_vars();
  print_depend_info();
  print_array_write_info();

  // Data distribution, loop distribution, directive store and prediction
  // (steps selected by the other settings) come here.

  std::printf("End main - best_time=%f   best_sch=%d  best_proc_set=", best_par_time, best_par_id);
  for (int p : best_proc_set) std::printf("%d ", p);
  std::printf("\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace txm
