// One version of a main unit built in memory for the tests that make loop
// directives: a machine, an empty version 0 and the arrays whose codes it
// names by their positions in vars.
#pragma once

#include <string>
#include <vector>

#include "expert/globals.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/shadow_clauses.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace txm::expert::loops::tests {

// The loop distribution's state cleared, one machine of performance 100 and
// the main unit's version 0 without codes.
inline void start_one_version() {
  txm::model::tests::fresh_run_state();
  txm::expert::loops::global_shadows().clear();
  txm::expert::Machine mach;
  mach.proc_perf = 100;
  txm::expert::machines().push_back(mach);
  txm::expert::current_machine() = 0;
  txm::model::main_routine() = 0;
  txm::expert::schemes::size_versions(1);
  txm::expert::schemes::versions()[0].emplace_back();
  txm::expert::loops::directive_parts().assign(1, {});
}

inline void end_one_version() {
  txm::expert::schemes::versions().clear();
  txm::expert::loops::directive_parts().clear();
  txm::expert::loops::global_shadows().clear();
  txm::model::tests::fresh_run_state();
}

// An array of vars in unit 1, distributed (BLOCK) in the dimensions listed by
// its DISTRIBUTE code and text in version 0; undistributed dimensions "*".
inline txm::model::Var* distributed_array(const std::string& name, int rank, const std::vector<int>& distributed) {
  txm::model::Var& v = txm::model::vars().emplace_back(static_cast<int>(txm::model::vars().size()) + 1);
  v.name = name, v.routine = 1, v.rank = rank, v.priv = 0;
  v.dim_local.assign(static_cast<size_t>(rank), 1);
  for (int d : distributed) v.dim_local[static_cast<size_t>(d)] = 0;
  std::vector<int> code = {1, static_cast<int>(txm::model::vars().size()) - 1, rank};
  std::string dims;
  for (int d = 0; d < rank; ++d) {
    code.push_back(v.dim_local[static_cast<size_t>(d)] ? 0 : 1);
    dims += std::string(d ? "," : "") + (v.dim_local[static_cast<size_t>(d)] ? "*" : "BLOCK");
  }
  for (int d = 0; d < 2 * rank; ++d) code.push_back(1);
  txm::expert::schemes::versions()[0][0].v_dir_bin.push_back(txm::expert::schemes::BinDir{code, 0.0f});
  txm::expert::schemes::versions()[0][0].lines.push_back("DISTRIBUTE (" + dims + ") :: " + name);
  return &v;
}

}  // namespace txm::expert::loops::tests
