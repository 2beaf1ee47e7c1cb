// Runs a built program of the tool chain with its arguments passed as they
// are (no shell), standard input empty, and catches what it writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace txm::testsupport {

struct RunResult {
  int status = -1;  // exit status as a signed 8-bit value; not_exited otherwise
  std::string out;  // standard output (with standard error when merged)
  std::string err;  // standard error unless merged
  int signal = 0;   // the signal that ended it, 0 when it exited
};

// Status of a program that could not be started or did not exit.
constexpr int not_exited = -1000;

struct RunOptions {
  std::string dir;            // where it runs; empty: the current directory
  bool merge_stderr = false;  // standard error into out, in the order written
  // Asked every millisecond, with the output so far, while the program runs;
  // once it says yes the program gets kill_signal (a run cut off part-way).
  std::function<bool(const std::string& out)> kill_when = {};
  int kill_signal = 15;
};

// The program directory: $TXM_BIN_DIR, else the build's own.
std::string bin_dir();

// A program's full path from PATH; empty when it is not installed.
std::string find_on_path(const std::string& name);

// The program named, taken from bin_dir() unless given by its full path.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = RunOptions{});

// The words of a command line split at blanks, for callers that hold the
// arguments as one text.
std::vector<std::string> split_args(const std::string& line);

}  // namespace txm::testsupport
