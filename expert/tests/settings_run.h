// The main sequence with other settings than the delivered build's, run in
// the child process of a death test with its output in a file.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "expert/main_sequence.h"

namespace txm::expert::tests {

[[noreturn]] inline void run_expert_in_child(const char* out_file, const char* base,
                                             const txm::expert::ExpertSettings& settings) {
  std::freopen(out_file, "w", stdout);
  char arg0[] = "TXM_xp";
  std::string name = base;
  char* argv[] = {arg0, name.data(), nullptr};
  int rc = txm::expert::run_expert(2, argv, settings);
  std::fflush(stdout);
  std::_Exit(rc);
}

inline bool exited_ok(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace txm::expert::tests
