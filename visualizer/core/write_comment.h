// The writer of the comment dialog: a property the user gives a loop, kept
// as a dependence row marked as the user's, or as an iteration count.
#pragma once

#include <string>

namespace txm::viscore {

struct LoopComment {
  int loop = -1;
  std::string code;  // of the spec-comment type table; "LOOP" is an iteration count
  int var = -1;      // the variable of a dependence row
  std::string redop;  // a reduction's operation
  int loc_var = -1;   // MAXLOC and MINLOC: the location array and its count
  int loc_count = 0;
  int iterations = 0;  // "LOOP"
};

enum class CommentSave { saved, exists, failed };

// Writes the comment's rows into <db_name>.db: depends, dep_user and, for a
// reduction, dep_redop (and dep_redloc for a location). A dependence the
// user already gave the loop (the same kind and variable; for a reduction
// the same operation, in any case) is not written again: exists, and
// "Not save, comment already exist" is shown. Every "LOOP" adds its row.
CommentSave write_loop_comment(const std::string& db_name, const LoopComment& comment);

}  // namespace txm::viscore
