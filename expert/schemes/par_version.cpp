/*
 * Keeps the parallel versions of each routine in the run state and adds directives to the newest
 * version of the main unit.
 */
#include "expert/schemes/par_version.h"

#include <cstdio>

#include "model/globals.h"
#include "model/run_state.h"

namespace txm::expert::schemes {

namespace {

struct VersionsPart {
  std::vector<std::vector<ParVersion>> versions;
};

}  // namespace

std::vector<std::vector<ParVersion>>& versions() { return model::run_state().part<VersionsPart>().versions; }

void size_versions(int routine_count) {
  versions().assign(static_cast<size_t>(routine_count < 0 ? 0 : routine_count), {});
}

// Does nothing when the main unit has no version yet. Text and binary form are appended together,
// so equal positions in both lists describe the same directive.
void append_directive(const std::string& text, const BinDir& code) {
  int m = model::main_routine();
  if (m < 0 || static_cast<size_t>(m) >= versions().size() || versions()[static_cast<size_t>(m)].empty()) return;
  ParVersion& v = versions()[static_cast<size_t>(m)].back();
  v.lines.push_back(text);
  v.v_dir_bin.push_back(code);
}

}  // namespace txm::expert::schemes
