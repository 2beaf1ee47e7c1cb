// Writes directive lines into Fortran sources in place, each above the DO
// line it belongs to. Every file is written whole under a temporary name,
// and its old text kept beside it until the run is complete, so a failure
// can leave every source as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "progdb/pending_file.h"

namespace txm::quillon {

struct LineDirective {
  int line = 0;      // the DO line, from 1
  std::string text;  // the whole directive line, without its line break
};

// True when the line holds a DO statement, in fixed or free form.
bool is_do_line(const std::string& line);

// The source text with the directives inserted, in the order given for
// one line, each with the line ending of the line it stands above. A
// directive that already stands among the comment lines right above its DO
// line is left out, and so is every directive of a source that holds all
// of them in place already, its loops moved down by them. False with the
// reason when a line is not in the text or holds no DO statement (the
// source changed since it was analysed).
bool insert_lines(const std::string& source, const std::vector<LineDirective>& directives, std::string& result,
                  int& inserted, std::string& error);

// One source's rewrite, in steps, so that a run can keep every source and
// the database in step: Prepare writes the new text and a copy of the old
// beside the source; Commit renames the new text into place; Restore puts
// the old one back; Finish drops the copy of the old.
class SourceRewrite {
 public:
  // Reads the file (a regular file of at most 64 MB, reached through a link
  // only inside the project directory), inserts the directives and writes
  // the result and the old text under temporary names with the source's
  // permissions. False with the reason.
  bool Prepare(const std::string& path, const std::vector<LineDirective>& directives, const std::string& project_dir,
               std::string& error);
  int inserted() const { return inserted_; }
  const std::string& path() const { return path_; }
  // Renames the written file into place.
  bool Commit(std::string& error);
  // The old text back in place after a Commit; false when that fails.
  bool Restore();
  // Removes what is left beside the source.
  void Finish();

 private:
  std::string path_;
  progdb::PendingFile pending_;  // the new text until Commit
  progdb::PendingFile backup_;   // the old text until Finish
  bool committed_ = false;
  int inserted_ = 0;
};

}  // namespace txm::quillon
