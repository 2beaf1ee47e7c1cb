#include "expert/loops/trace_capture.h"

#include <cstdio>
#include <cstdlib>

namespace txm::expert::loops {

namespace {

// The capture open when the process exits (a fatal error inside the
// analysis): what it took is written where it would have gone.
TraceCapture* open_capture = nullptr;

#if defined(__GLIBC__)
// One memory stream for every capture of the run, rewound at each: a copy
// analysed once is replayed thousands of times, and opening a stream
// clears a fresh buffer each time.
struct SharedStream {
  std::FILE* file = nullptr;
  char* data = nullptr;
  size_t size = 0;
};
SharedStream& shared_stream() {
  static SharedStream s;
  return s;
}
#endif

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
  SharedStream& s = shared_stream();
  if (!s.file) {
    s.file = open_memstream(&s.data, &s.size);
    if (!s.file) return false;
  } else if (std::fseek(s.file, 0, SEEK_SET) != 0) {
    return false;
  }
  real_ = stdout;
  stdout = s.file;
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
  SharedStream& s = shared_stream();
  std::fflush(s.file);  // the size is now the place written to
  if (s.data) out.assign(s.data, s.size);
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
