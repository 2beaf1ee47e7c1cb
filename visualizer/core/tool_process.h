// One tool of the chain as a child process. It gets an argument vector (no
// shell: a name with a blank stays one argument), the project directory as
// its working directory and /dev/null as standard input, output and error.
// Start and Poll never wait, so the window keeps its timer and repainting
// while the tool runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace txm::viscore {

struct ToolResult {
  enum Kind { not_started, exited, signalled };
  Kind kind = not_started;
  int exit_code = -1;  // the exit status as a signed 8-bit value; -1 unless exited
  int signal = 0;      // the signal that ended it, when signalled
  std::string error;   // why it did not start
  // Ended by itself with the code; a signal or a failed start is an error.
  bool exited_with(int code) const { return kind == exited && exit_code == code; }
};

class ToolProcess {
 public:
  ToolProcess() = default;
  // A tool still running is killed and reaped: no process outlives its
  // command.
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Starts the executable with the arguments (not counting the program
  // name) in the directory. False when it cannot be started (missing or not
  // executable, no such directory); Result() tells why. Refused while a tool
  // runs.
  bool Start(const std::string& executable, const std::vector<std::string>& args, const std::string& directory);
  // True while the tool runs; never waits.
  bool Poll();
  bool Running() const { return pid_ > 0; }
  // The outcome once Poll has returned false.
  const ToolResult& Result() const { return result_; }

 private:
  pid_t pid_ = -1;
  ToolResult result_;
};

// The directory of the running program's own executable, with a final "/":
// every tool of the chain is taken from it.
std::string own_executable_directory();

// The command line as the Output list shows it: the executable in double
// quotes, then the arguments after one blank each; an argument holding a
// blank or a quote is shown quoted, as the tool receives it whole.
std::string display_command_line(const std::string& executable, const std::vector<std::string>& args);

}  // namespace txm::viscore
