/*
 * Starts a program by fork and execv with its output on pipes, reads these until they close, then
 * collects the exit status. run_program prepares the arguments and pipes, drain gathers the output
 * and may send a signal on the way, and waitpid comes last. Both pipes are polled together, since
 * a child blocked on a full pipe that nobody reads would never end.
 */
#include "testsupport/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace txm::testsupport {

namespace {

// Setting fd to -1 makes a second close harmless and tells drain that this pipe is finished.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads both pipes until they close; a merged run has no error pipe.
void drain(int out_fd, int err_fd, std::string& out, std::string& err, pid_t pid, const RunOptions& options) {
  char buf[4096];
  bool killed = false;
  while (out_fd >= 0 || err_fd >= 0) {
    if (options.kill_when && !killed && options.kill_when(out)) {
      kill(pid, options.kill_signal);
      killed = true;
    }
    pollfd fds[2];
    nfds_t n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    // While kill_when may still say yes, poll wakes after 1 ms so that it is asked even when no
    // output comes; otherwise it blocks until a pipe has news.
    if (poll(fds, n, options.kill_when && !killed ? 1 : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      // A hang-up also leads to a read: remaining bytes come first, and a read of 0 then closes
      // the pipe.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      bool is_out = fds[i].fd == out_fd;
      if (got <= 0) {
        close_fd(is_out ? out_fd : err_fd);
        continue;
      }
      (is_out ? out : err).append(buf, static_cast<size_t>(got));
    }
  }
  close_fd(out_fd);
  close_fd(err_fd);
}

}  // namespace

std::string bin_dir() {
  const char* env = std::getenv("TXM_BIN_DIR");
  // An empty variable counts as unset.
  return env && *env ? env : TXM_BIN_DIR;
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');) {
    // An empty entry in PATH means the current directory, so "/usr/bin::/opt" looks in "." second.
    const std::string f = (d.empty() ? "." : d) + "/" + name;
    if (access(f.c_str(), X_OK) == 0) return f;
  }
  return "";
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  RunResult result;
  result.status = not_exited;
  // Everything the child needs is made before the fork.
  std::string exe = !program.empty() && program[0] == '/' ? program : bin_dir() + "/" + program;
  std::vector<std::string> words{exe};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into words, which must not change from here until execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const char* dir = options.dir.empty() ? nullptr : options.dir.c_str();

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // The child's dup2 copies lose the close-on-exec flag, so the new program inherits descriptors
  // 0, 1 and 2 but not the original pipe ends.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (!options.merge_stderr && pipe2(err_pipe, O_CLOEXEC) != 0) {
    close_fd(out_pipe[0]);
    close_fd(out_pipe[1]);
    return result;
  }
  int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = none < 0 ? -1 : fork();
  if (pid == 0) {
    // A failure in the child shows up as exit status 127, not as not_exited. _exit leaves the
    // parent's copied stdio buffers unflushed and its exit handlers unrun.
    if (dir && chdir(dir) != 0) _exit(127);
    if (dup2(none, 0) < 0 || dup2(out_pipe[1], 1) < 0 ||
        dup2(options.merge_stderr ? out_pipe[1] : err_pipe[1], 2) < 0)
      _exit(127);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  if (none >= 0) close(none);
  // The parent must drop its write ends before drain, or the pipes would never reach end of file.
  close_fd(out_pipe[1]);
  close_fd(err_pipe[1]);
  if (pid < 0) {
    close_fd(out_pipe[0]);
    close_fd(err_pipe[0]);
    return result;
  }
  // drain closes both read ends through its own copies of the descriptors, so they must not be
  // used after this.
  drain(out_pipe[0], err_pipe[0], result.out, result.err, pid, options);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // The cast makes 255 into -1, while 127 stays 127.
  if (WIFEXITED(status)) result.status = static_cast<int8_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// Runs of blanks count as one, and quotes have no meaning, so an argument holding a blank cannot
// be given this way.
std::vector<std::string> split_args(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace txm::testsupport
