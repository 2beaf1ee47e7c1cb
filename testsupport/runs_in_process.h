// Several runs of a program's main sequence in one process, for the tests
// that each run starts from a clean state.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace txm::testsupport {

// The main sequence of a program, called with its command line.
using MainSequence = std::function<int(int argc, char** argv)>;

// In dir, runs the main sequence on each base in turn (argv: program, base),
// the standard output of each in <base>.txt; ends the process with the
// first non-zero status, 2 when dir or an output file cannot be used. Meant
// for the child of a death test.
[[noreturn]] void runs_in_child(const std::string& dir, const std::vector<std::string>& bases, const std::string& program,
                                const MainSequence& run);

}  // namespace txm::testsupport
