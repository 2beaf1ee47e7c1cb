// Writes directive lines into Fortran sources in place, each above the DO
// line it belongs to. Every file is written whole under a temporary name;
// only when all of them are written are they renamed into place, so a
// failure leaves every source as it was.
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
// line is left out. False with the reason when a line is not in the text or
// holds no DO statement (the source changed since it was analysed).
bool insert_lines(const std::string& source, const std::vector<LineDirective>& directives, std::string& result,
                  int& inserted, std::string& error);

class SourceRewrite {
 public:
  // Reads the file, inserts the directives and writes the result under a
  // temporary name with the source's permissions. False with the reason.
  bool Prepare(const std::string& path, const std::vector<LineDirective>& directives, std::string& error);
  int inserted() const { return inserted_; }
  // Renames the written file into place.
  bool Commit(std::string& error);

 private:
  std::string path_;
  progdb::PendingFile pending_;
  int inserted_ = 0;
};

}  // namespace txm::quillon
