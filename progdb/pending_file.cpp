/*
 * Makes a uniquely named file beside the target, which the caller fills through temporary_path()
 * and commit() renames over the target. A non-empty temporary path marks a file as pending, and
 * discard() ends that state on every route.
 */
#include "progdb/pending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace txm::progdb {

namespace {

// mkstemp makes the file private; the final file gets what any new file of
// the user gets.
mode_t new_file_mode() {
  // The mask can only be read by setting it, so it is put back at once. Mask 022 gives mode 0644.
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

PendingFile::~PendingFile() { discard(); }

bool PendingFile::create(const std::string& final_path) {
  discard();
  std::string name = final_path + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, NUL-terminated buffer.
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  fchmod(fd, new_file_mode());
  close(fd);
  final_path_ = final_path;
  temporary_path_ = pattern.data();
  return true;
}

bool PendingFile::commit() {
  if (!pending()) return false;
  bool renamed = std::rename(temporary_path_.c_str(), final_path_.c_str()) == 0;
  // Cleared so that discard() does not remove a path that is no longer ours.
  if (renamed) temporary_path_.clear();
  discard();
  return renamed;
}

void PendingFile::discard() {
  if (pending()) std::remove(temporary_path_.c_str());
  temporary_path_.clear();
  final_path_.clear();
}

}  // namespace txm::progdb
