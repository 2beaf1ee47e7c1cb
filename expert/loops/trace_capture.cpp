#include "expert/loops/trace_capture.h"

#include <cstdlib>

namespace txm::expert::loops {

namespace {

// The capture open when the process exits (a fatal error inside the
// analysis): what it took is written where it would have gone.
TraceCapture* open_capture = nullptr;

void flush_open_capture() {
  if (!open_capture) return;
  TraceCapture* c = open_capture;
  open_capture = nullptr;
  write_trace(c->take());
}

}  // namespace

bool TraceCapture::available() {
#if defined(__GLIBC__)
  return true;
#else
  return false;
#endif
}

bool TraceCapture::begin() {
#if defined(__GLIBC__)
  static const bool registered = std::atexit(flush_open_capture) == 0;
  if (!registered || real_ || open_capture) return false;
  mem_ = open_memstream(&data_, &size_);
  if (!mem_) return false;
  real_ = stdout;
  stdout = mem_;
  open_capture = this;
  return true;
#else
  return false;
#endif
}

std::string TraceCapture::take() {
  std::string out;
#if defined(__GLIBC__)
  if (!real_) return out;
  std::fclose(mem_);
  mem_ = nullptr;
  if (data_) out.assign(data_, size_);
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  stdout = real_;
  real_ = nullptr;
  if (open_capture == this) open_capture = nullptr;
#endif
  return out;
}

TraceCapture::~TraceCapture() {
#if defined(__GLIBC__)
  if (real_) write_trace(take());
#endif
}

void write_trace(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

}  // namespace txm::expert::loops
