/*
 * Opens a path without blocking, judges the open descriptor with fstat, and hands back a stdio
 * stream for a regular file within the limit.
 */
#include "dbutil/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace txm::dbutil {

std::FILE* open_script_file(const std::string& name) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "can't open \"%s\"\n", name.c_str());
    return nullptr;
  }
  struct stat st {};
  const char* refusal = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    refusal = "not a regular file";
  else if (st.st_size > kMaxScriptBytes)
    refusal = "larger than 64 MB";
  std::FILE* in = nullptr;
  if (!refusal) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    in = fdopen(fd, "rb");
  }
  // After a successful fdopen the stream owns fd, so the close below runs solely on paths where no
  // stream was made.
  if (in) return in;
  close(fd);
  if (refusal)
    std::fprintf(stderr, "can't open \"%s\": %s\n", name.c_str(), refusal);
  else
    std::fprintf(stderr, "can't open \"%s\"\n", name.c_str());
  return nullptr;
}

}  // namespace txm::dbutil
