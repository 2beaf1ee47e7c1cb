#include "expert/main_sequence.h"

#include <cstdio>
#include <string>
#include <vector>

#include "expert/config_files.h"
#include "expert/dumps.h"
#include "expert/globals.h"
#include "expert/loader.h"
#include "expert/gpu/gpu_expert.h"
#include "expert/predict/grid_search.h"
#include "expert/predict/proc_set_result.h"
#include "expert/loops/control_graph.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/loop_graph.h"
#include "expert/loops/read_coverage.h"
#include "expert/openmp/omp_expert.h"
#include "expert/openmp/omp_version.h"
#include "expert/schemes/find_data_distr.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/graph_step.h"
#include "expert/schemes/grouping_rows.h"
#include "expert/schemes/par_version.h"
#include "expert/schemes/undistributed.h"
#include "expert/versions/directive_store.h"
#include "expert/versions/version_writer.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/program_entry.h"
#include "model/program_run.h"
#include "model/run_state.h"
#include "model/text_dump.h"
#include "passes/assoc/associations.h"
#include "passes/assoc/usages_up.h"
#include "progdb/access.h"
#include "progdb/file_probe.h"

namespace txm::expert {

using namespace passes::assoc;
using namespace model;
using namespace progdb;

int run_expert(int argc, char** argv, const ExpertSettings& settings) {
  model::RunState run;  // this run's state, the model empty
  run.keep_until_process_end();
  return run_expert(run, argc, argv, settings);
}

int run_expert(model::RunState& run, int argc, char** argv, const ExpertSettings& settings) {
  if (&model::run_state() != &run) fatal_error("the run state of run_expert is not the current one\n");
  // The state the shared passes keep, as a new process has it.
  reset_assoc_state();
  reset_usages_up_state();
  std::printf("DADed works only with DB version 4.4, 29.03.2011\n");
  user_group() = -1;
  default_task() = -1;
  associations().clear();

  if (!enter_program(argc, argv, settings.text_dump_mode)) return 1;  // callers take 0 for success
  db_single_thread();  // one thread reaches the database: SQLite takes no locks of its own
  // The run's one hold on the database, which every step uses; from a text
  // dump without a database, a new one takes the rows, committed at the end.
  if (!settings.text_dump_mode || file_readable(prog_name() + ".db")) {
    if (!begin_program_run()) return 1;
  } else if (!open_without_run()) {
    return 1;
  }
  print_project_line();

  text_dump_mode() = settings.text_dump_mode;
  bool dump_written = false;
  if (text_dump_mode() && !file_readable(dump_file_name)) {
    dump_db_to_text();
    dump_written = true;
  }

  get_tables();
  const size_t first_file_task = task_variants().size();
  read_task_files();
  read_machine_files();
  init_proc_sets();
  current_machine() = static_cast<int>(machines().size()) - 1;

  std::printf("DB read done\n");
  print_vars();
  const Machine& m = machines()[static_cast<size_t>(current_machine())];
  std::printf("MACHINE %s  tstart=%f  tbyte=%f   proc_perf=%d\n", m.name.c_str(), m.TStart, m.TByte, m.proc_perf);

  schemes::size_versions(static_cast<int>(routines().size()));
  var_stack().clear();
  select_main_and_task();
  report_unset_size_constants(first_file_task);
  set_routine_ids();
  build_associations();

  std::printf("\nLOOP TREE from root\n");
  print_loop_tree(routines()[static_cast<size_t>(main_routine())].root, 0);

  if (settings.use_graphs) {
    loops::build_control_graph();
    loops::print_control_graph();
  }
  if (settings.use_graphs && !schemes::array_graph_step(text_dump_mode(), dump_written)) return 1;

  all_usages_up();
  derive_merged_write_flags(routines()[static_cast<size_t>(main_routine())].root);
  print_vars();
  print_depend_info();
  print_array_write_info();

  if (settings.use_data_distr_expert) {
    schemes::versions()[static_cast<size_t>(main_routine())].clear();
    if (!schemes::find_data_distr()) return 1;
    loops::make_loop_graph();
    schemes::print_graph_arcs();
    loops::find_loop_distr();
    // The grouping rows name only the versions left after the removal of
    // duplicates and give them their ids; the reason rows name those ids.
    schemes::write_grouping_rows();
    loops::write_version_reasons();
  }

  if (settings.use_omp_expert) {
    std::printf("OpenMP-expert START\n");
    openmp::omp_expert();
  }
  if (settings.push_omp_directives) {
    versions::directive_store().push_scheme_results(main_routine());
    if (settings.use_omp_expert) std::printf("OpenMP-expert END\n");
  }
  if (settings.use_gpu_expert) {
    versions::dir_lines().clear();
    std::vector<gpu::GpuRegion> regions;
    std::printf("GPU expert start\n");
    gpu::gpu_expert(versions::dir_lines(), regions);
    std::printf("GPU expert END\n");
  }
  // Nothing is written that reads an element its processor does not hold.
  loops::check_read_coverage();
  if (settings.use_prediction) {
    predict::reset_prediction();  // empties proc_set_results
    if (settings.use_grid_search) predict::search_best_proc_sets();
    if (settings.write_all_schemes)
      versions::put_all_schemes_into_db();
    else
      openmp::put_omp_schemes_into_db();
  }

  std::printf("End main - best_time=%f   best_sch=%d  best_proc_set=", best_par_time(), best_par_id());
  for (int p : best_proc_set()) std::printf("%d ", p);
  std::printf("\n");
  if (settings.use_data_distr_expert) schemes::print_no_version_lines();
  std::fflush(stdout);
  const bool committed = end_program_run();
  db_close();
  return committed ? 0 : 1;
}

}  // namespace txm::expert
