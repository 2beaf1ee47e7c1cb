/*
 * Redirects stdout to a new file for each base and calls the main sequence repeatedly in the same
 * process, so static state carries over between runs.
 */
#include "testsupport/runs_in_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace txm::testsupport {

void runs_in_child(const std::string& dir, const std::vector<std::string>& bases, const std::string& program,
                   const MainSequence& run) {
  if (chdir(dir.c_str()) != 0) std::_Exit(2);
  int rc = 0;
  for (const std::string& base : bases) {
    std::fflush(stdout);
    if (!std::freopen((base + ".txt").c_str(), "w", stdout)) std::_Exit(2);
    std::string arg0 = program;
    std::string arg1 = base;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    rc = run(2, argv);
    // Needed because std::_Exit skips the usual cleanup at exit, and buffered output could be
    // lost.
    std::fflush(stdout);
    if (rc != 0) break;
  }
  std::_Exit(rc);
}

}  // namespace txm::testsupport
