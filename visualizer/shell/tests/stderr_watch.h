// Standard error of the whole run in a window, passed on as it comes and
// kept, so that the run can tell what GTK printed on it (a check of its
// own that failed, a widget drawn without a size).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace txm::visualizer::tests {

class StderrWatch {
 public:
  StderrWatch();
  ~StderrWatch();
  StderrWatch(const StderrWatch&) = delete;
  StderrWatch& operator=(const StderrWatch&) = delete;

  // Standard error as it was before, for what must reach it even when the
  // run aborts.
  int original_fd() const { return original_; }
  // Gives standard error back; the lines written while watched.
  std::vector<std::string> Stop();

 private:
  void pass_on();

  int original_ = -1;
  int read_end_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string seen_;
};

}  // namespace txm::visualizer::tests
