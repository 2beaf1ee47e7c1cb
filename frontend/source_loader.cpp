/*
 * Loads a whole regular file into memory, within the size limit. The checks use the opened
 * descriptor, not the path, so they describe the very file that is read.
 */
#include "frontend/source_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace txm::frontend {

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool DiskLoader::load(const std::string& path, std::string& content, std::string& why) {
  why.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  // With why empty, callers can take the file as missing.
  if (f.fd < 0) return false;
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    why = "a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  const std::string too_large = "larger than " + std::to_string(kMaxSourceBytes >> 20) + " MB";
  // The early test spares reading a file already over the limit.
  if (static_cast<unsigned long long>(st.st_size) > kMaxSourceBytes) {
    why = too_large;
    return false;
  }
  std::string text;
  std::vector<char> chunk(size_t{1} << 16);
  for (;;) {
    ssize_t n = ::read(f.fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    text.append(chunk.data(), static_cast<size_t>(n));
    if (text.size() > kMaxSourceBytes) {  // a file that grows while read
      why = too_large;
      return false;
    }
  }
  // Set only here, so a failed load leaves the caller's content as it was.
  content = std::move(text);
  return true;
}

}  // namespace txm::frontend
