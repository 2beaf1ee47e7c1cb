// A bound on the size of the files this process and the programs it
// starts write, while it lives.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace txm::testsupport {

// While it lives, a write that would make a file larger than the limit
// fails (instead of raising SIGXFSZ), in this process and in the programs it
// starts: the way to make an output file's write fail on any file system.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace txm::testsupport
