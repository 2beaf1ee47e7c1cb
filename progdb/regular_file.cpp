/*
 * Opens, measures and reads files in layers: open_regular_file settles the type, open_bounded adds
 * the size limit, and the two public functions on top either close the descriptor or read it to
 * the end. Each layer closes the descriptor on failure and leaves the reason in why, so a caller
 * owns only a descriptor that it was given.
 */
#include "progdb/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace txm::progdb {

namespace {

std::string too_large(std::size_t limit) {
  // Whole multiples of 1 MB are shown in MB: 64 << 20 gives "larger than 64 MB", while 1500000 is
  // shown in bytes.
  if (limit >= (std::size_t{1} << 20) && limit % (std::size_t{1} << 20) == 0)
    return "larger than " + std::to_string(limit >> 20) + " MB";
  return "larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

int open_regular_file(const std::string& path, std::string& why) {
  why.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  // The type is asked of the open descriptor, not of the path, so the answer holds for the file
  // that will be read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    why = "a directory";
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else {
    // O_NONBLOCK was wanted for the open only; the other flags are kept while it is taken off.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
    why = std::strerror(errno);
  }
  ::close(fd);
  return -1;
}

namespace {

// The descriptor of a regular file of at most limit bytes, or -1 with why.
int open_bounded(const std::string& path, std::size_t limit, std::string& why) {
  int fd = open_regular_file(path, why);
  if (fd < 0) return -1;
  struct stat st {};
  // A file of exactly limit bytes is accepted. The reason is stored before close, which could
  // change errno.
  if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (static_cast<unsigned long long>(st.st_size) > limit)
    why = too_large(limit);
  else
    return fd;
  ::close(fd);
  return -1;
}

}  // namespace

bool regular_file_within(const std::string& path, std::size_t limit, std::string& why) {
  int fd = open_bounded(path, limit, why);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool read_regular_file(const std::string& path, std::size_t limit, std::string& content, std::string& why) {
  int fd = open_bounded(path, limit, why);
  if (fd < 0) return false;
  bool ok = true;
  std::string text;
  std::vector<char> chunk(std::size_t{1} << 16);
  while (ok) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (text.size() + static_cast<std::size_t>(n) > limit) {  // a file that grows while read
      // Tested before the append, so text never holds more than limit bytes.
      why = too_large(limit);
      ok = false;
    } else {
      text.append(chunk.data(), static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // content is assigned only after a complete read; on failure the caller's string is untouched.
  if (ok) content = std::move(text);
  return ok;
}

}  // namespace txm::progdb
