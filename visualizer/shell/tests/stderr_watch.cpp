/*
 * Puts a pipe in place of standard error, while a thread copies what arrives to the original
 * descriptor and keeps it in seen_. Stop() restores the descriptor, joins the thread and splits
 * the kept text into lines; a second call returns the same lines.
 */
#include "stderr_watch.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace txm::visualizer::tests {

StderrWatch::StderrWatch() {
  int ends[2] = {-1, -1};
  std::fflush(stderr);
  if (pipe(ends) != 0) return;
  original_ = dup(STDERR_FILENO);
  if (original_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  // With this copy closed, descriptor 2 is the process's only write end, so restoring it can end
  // the reader's input.
  close(ends[1]);
  read_end_ = ends[0];
  reader_ = std::thread([this] { pass_on(); });
}

StderrWatch::~StderrWatch() { Stop(); }

void StderrWatch::pass_on() {
  char chunk[4096];
  for (;;) {
    pollfd p{read_end_, POLLIN, 0};
    // The timeout lets the thread notice stopping_ even if a child process still holds the pipe
    // open.
    const int ready = poll(&p, 1, 100);
    if (ready <= 0) {
      if (stopping_) return;
      continue;
    }
    const ssize_t n = read(read_end_, chunk, sizeof chunk);
    if (n <= 0) return;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = write(original_, chunk + done, static_cast<size_t>(n - done));
      if (w <= 0) break;
      done += w;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.append(chunk, static_cast<size_t>(n));
  }
}

std::vector<std::string> StderrWatch::Stop() {
  if (read_end_ >= 0) {
    std::fflush(stderr);
    dup2(original_, STDERR_FILENO);  // the pipe's last write end of this process
    stopping_ = true;
    reader_.join();
    close(read_end_);
    read_end_ = -1;
    close(original_);
    original_ = STDERR_FILENO;
  }
  std::vector<std::string> lines;
  std::lock_guard<std::mutex> lock(mutex_);
  std::istringstream in(seen_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace txm::visualizer::tests
