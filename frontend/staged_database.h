// A new database built beside the one it replaces: in a private directory
// next to the final file, renamed over it only when complete, so that a
// build that fails or is killed leaves the earlier database as it was.
#pragma once

#include <string>

namespace txm::frontend {

class StagedDatabase {
 public:
  // final_base names the database <final_base>.db.
  explicit StagedDatabase(std::string final_base);
  ~StagedDatabase();
  StagedDatabase(const StagedDatabase&) = delete;
  StagedDatabase& operator=(const StagedDatabase&) = delete;

  // Makes the private directory; false with the reason when it cannot.
  bool create(std::string& why);
  // The base name to build the new database under.
  const std::string& base() const { return staged_base_; }
  // Flushes the new file to disk and renames it over <final_base>.db;
  // false with the reason when the earlier database stays.
  bool install(std::string& why);

 private:
  void discard();

  std::string final_base_;
  std::string dir_;
  std::string staged_base_;
};

}  // namespace txm::frontend
