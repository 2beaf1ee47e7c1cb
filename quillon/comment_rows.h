// The comments the user saved into the program database, as the directive
// texts the front end reads back from the sources, each placed by its
// loop's source file and DO line.
#pragma once

#include <string>
#include <vector>

namespace txm::quillon {

struct PlacedDirective {
  std::string file;  // files.T_filename of the loop's program unit
  int line = 0;      // the loop's DO line
  std::string text;  // "CPRG private(S)"
};

struct SavedComments {
  std::vector<PlacedDirective> directives;  // in the order the user saved them
  std::vector<long long> depend_ids;        // the depends rows they came from
  std::vector<long long> loop_iter_rowids;  // the loop_iter rows they came from
};

// The directive text of one saved row: its kind code (depends.T_type), the
// variable, and for a reduction the operation and, for MAXLOC and MINLOC,
// the location array and its count. Empty with the reason in error when the
// row cannot be written as a directive.
std::string directive_text(const std::string& kind, const std::string& var, const std::string& redop,
                           const std::string& loc_var, const std::string& loc_dims, std::string& error);

// Reads the open database: the depends rows with a dep_user row whose dim
// is 0 (the Visualizer's; those with a NULL dim come from directives already
// in the sources) and every loop_iter row. False with the reason in error
// when a row cannot be placed or written.
bool read_saved_comments(SavedComments& out, std::string& error);

// Marks the rows as standing in the sources now: the depends rows take a
// NULL dim, as those read from directives have, and the loop_iter rows go.
bool mark_inserted(const SavedComments& comments, std::string& error);

}  // namespace txm::quillon
