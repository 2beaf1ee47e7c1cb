#include "frontend/staged_database.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace txm::frontend {

namespace {

std::string leaf_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sync_path(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

std::string parent_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory of a killed run: <leaf>.db.XXXXXX, a real directory that
// holds nothing but what SQLite makes beside a database.
bool remove_leftover(const std::string& dir, const std::string& leaf) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool only_ours = true;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != ".." && n != leaf + ".db" && n != leaf + ".db-journal") only_ours = false;
  }
  ::closedir(d);
  if (!only_ours) return false;
  for (const char* suffix : {".db", ".db-journal"}) ::unlink((dir + "/" + leaf + suffix).c_str());
  return ::rmdir(dir.c_str()) == 0;
}

// No two programs use one database at once, so a directory left beside it
// is a killed run's and would otherwise stay for good.
void remove_leftovers(const std::string& final_base) {
  const std::string leaf = leaf_of(final_base);
  const std::string parent = parent_of(final_base);
  const std::string prefix = leaf + ".db.";
  std::vector<std::string> found;
  if (DIR* d = ::opendir(parent.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() == prefix.size() + 6 && n.compare(0, prefix.size(), prefix) == 0) found.push_back(n);
    }
    ::closedir(d);
  }
  for (const std::string& n : found) remove_leftover(parent + "/" + n, leaf);
}

}  // namespace

StagedDatabase::StagedDatabase(std::string final_base) : final_base_(std::move(final_base)) {}

StagedDatabase::~StagedDatabase() { discard(); }

bool StagedDatabase::create(std::string& why) {
  discard();
  remove_leftovers(final_base_);
  std::string pattern = final_base_ + ".db.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    why = std::strerror(errno);
    return false;
  }
  dir_ = name.data();
  staged_base_ = dir_ + "/" + leaf_of(final_base_);
  return true;
}

bool StagedDatabase::install(std::string& why) {
  const std::string staged = staged_base_ + ".db";
  const std::string final_name = final_base_ + ".db";
  // The database is complete and closed; the commits that built it were not
  // waited for, so the file reaches the disk once, before the rename.
  if (!sync_path(staged, O_RDONLY)) {
    why = std::strerror(errno);
    return false;
  }
  // A journal left by a run killed on the earlier database would be rolled
  // back into the new one at its first open.
  const std::string journal = final_name + "-journal";
  if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
    why = "the journal " + journal + " of the earlier database cannot be removed: " + std::strerror(errno);
    return false;
  }
  if (std::rename(staged.c_str(), final_name.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  sync_path(parent_of(final_name), O_RDONLY | O_DIRECTORY);  // the rename itself; best effort
  discard();
  return true;
}

void StagedDatabase::discard() {
  if (dir_.empty()) return;
  // Only what SQLite makes beside the database is ever in the directory.
  for (const char* suffix : {".db", ".db-journal"}) ::unlink((staged_base_ + suffix).c_str());
  ::rmdir(dir_.c_str());
  dir_.clear();
  staged_base_.clear();
}

}  // namespace txm::frontend
