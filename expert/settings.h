// What a build of the expert does. These are fixed when the program is
// built; tests pass other values to run_expert().
#pragma once

namespace txm::expert {

struct ExpertSettings {
  bool use_graphs = true;
  bool use_data_distr_expert = true;
  bool use_omp_expert = false;
  bool push_omp_directives = true;
  bool use_gpu_expert = false;
  bool use_prediction = true;
  bool use_grid_search = true;
  bool write_all_schemes = true;
  bool text_dump_mode = false;
};

// The settings of the delivered program.
constexpr ExpertSettings kExpertBuildSettings{};

}  // namespace txm::expert
