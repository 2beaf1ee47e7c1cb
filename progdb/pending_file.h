// A file written under a temporary name beside its final one and renamed
// into place only when complete: a run that fails or is killed never
// leaves a file that looks whole, and an older file of that name stays as
// it was until the new one replaces it.
#pragma once

#include <string>

namespace txm::progdb {

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates an empty temporary file in the final file's directory, with the
  // permissions a new file gets; false when it cannot be made. A file still
  // pending from an earlier call is removed first.
  bool create(const std::string& final_path);
  const std::string& temporary_path() const { return temporary_path_; }
  bool pending() const { return !temporary_path_.empty(); }
  // Renames the temporary file to the final name; false when that fails,
  // and the temporary file is gone then too.
  bool commit();
  // Removes the temporary file, if any.
  void discard();

 private:
  std::string final_path_;
  std::string temporary_path_;
};

}  // namespace txm::progdb
