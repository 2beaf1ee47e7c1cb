// The trace a piece of analysis writes, taken into a buffer instead of
// standard output, so that an analysis done once can write its lines again
// for each copy of its input.
#pragma once

#include <cstdio>
#include <string>

namespace txm::expert::loops {

class TraceCapture {
 public:
  // False where the trace cannot be taken: the caller then analyses every
  // copy in full.
  static bool available();
  // Standard output goes to the buffer until take(); false when it cannot
  // (the trace then goes on to standard output). Not nested.
  bool begin();
  // The bytes written since begin(), standard output restored.
  std::string take();
  ~TraceCapture();

 private:
  std::FILE* real_ = nullptr;
};

// Writes bytes to standard output as the trace does.
void write_trace(const std::string& bytes);

}  // namespace txm::expert::loops
