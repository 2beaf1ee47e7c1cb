// TXM_xp: the data-distribution and loop-parallelisation expert.
#include <unistd.h>

#include <cstdio>

#include "expert/main_sequence.h"

int main(int argc, char** argv) {
  // The trace runs to gigabytes on large programs: written in large blocks,
  // never a line at a time, unless someone watches it on a terminal. The
  // buffer is never freed: the streams are flushed after every destructor.
  if (!isatty(fileno(stdout))) {
    const size_t size = 1 << 20;
    std::setvbuf(stdout, new char[size], _IOFBF, size);
  }
  return txm::expert::run_expert(argc, argv, txm::expert::kExpertBuildSettings);
}
