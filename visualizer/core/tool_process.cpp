/*
 * Runs one child process at a time with posix_spawn and finds its end with a non-blocking waitpid.
 * A pid_ above 0 marks a child that still has to be reaped: Start sets it, Poll clears it when the
 * child is gone, and the destructor kills what is left. Two helpers give the program's own
 * directory and a command line as text for display.
 */
#include "visualizer/core/tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

extern char** environ;

namespace txm::viscore {

namespace {

// Releases the spawn attributes on every path out of Start.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  bool ok = posix_spawn_file_actions_init(&actions) == 0;
  ~SpawnActions() {
    if (ok) posix_spawn_file_actions_destroy(&actions);
  }
};

ToolResult failed_start(const std::string& why) {
  ToolResult r;
  r.kind = ToolResult::not_started;
  r.error = why;
  return r;
}

}  // namespace

ToolProcess::~ToolProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

bool ToolProcess::Start(const std::string& executable, const std::vector<std::string>& args,
                        const std::string& directory) {
  if (pid_ > 0) {
    result_ = failed_start("a tool is still running");
    return false;
  }
  SpawnActions fa;
  if (!fa.ok) {
    result_ = failed_start(std::strerror(errno));
    return false;
  }
  // The directory change comes first; /dev/null is named by its full path.
  int rc = posix_spawn_file_actions_addchdir_np(&fa.actions, directory.c_str());
  if (rc == 0) rc = posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0) rc = posix_spawn_file_actions_addopen(&fa.actions, 1, "/dev/null", O_WRONLY, 0);
  // File actions run in the child in the order they were added, so descriptor 1 must be open
  // before it is copied to 2.
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&fa.actions, 1, 2);
  if (rc != 0) {
    result_ = failed_start(std::strerror(rc));
    return false;
  }
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(executable);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into words, so words must be complete before this loop and stay alive until
  // posix_spawn returns.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawn reports a failed chdir or exec of the child as its result.
  rc = posix_spawn(&pid, executable.c_str(), &fa.actions, nullptr, argv.data(), environ);
  if (rc != 0) {
    result_ = failed_start(executable + ": " + std::strerror(rc));
    return false;
  }
  pid_ = pid;
  result_ = ToolResult{};
  return true;
}

bool ToolProcess::Poll() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0 || (r < 0 && errno == EINTR)) return true;
  // Cleared once the child is reaped: the system may reuse the number, and the destructor must not
  // kill an unrelated process.
  pid_ = -1;
  if (r < 0) {
    result_ = failed_start(std::string("wait: ") + std::strerror(errno));
    return false;
  }
  if (WIFEXITED(status)) {
    result_.kind = ToolResult::exited;
    // A status of 255 becomes -1 and 200 becomes -56, while 0 to 127 stay as they are; insert_done
    // takes negative codes as errors.
    result_.exit_code = static_cast<std::int8_t>(WEXITSTATUS(status));
  } else {
    result_.kind = ToolResult::signalled;
    result_.exit_code = -1;
    result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return false;
}

std::string own_executable_directory() {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink cuts a long path without an error, so a full buffer may hold a truncated path and
    // is tried again at twice the size.
    if (static_cast<size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<size_t>(n));
      return path.substr(0, path.rfind('/') + 1);
    }
    buf.resize(buf.size() * 2);
  }
}

std::string display_command_line(const std::string& executable, const std::vector<std::string>& args) {
  std::string line = "\"" + executable + "\"";
  for (const std::string& a : args) {
    line += ' ';
    // An empty argument is quoted so that it stays visible in the line. A backslash alone does not
    // cause quoting, but inside quotes it is doubled.
    if (a.empty() || a.find_first_of(" \t\"'") != std::string::npos) {
      line += '"';
      for (char c : a) {
        if (c == '"' || c == '\\') line += '\\';
        line += c;
      }
      line += '"';
    } else {
      line += a;
    }
  }
  return line;
}

}  // namespace txm::viscore
