// Fixed-form source lines to logical statements: columns, continuation
// lines, comments, tab format and INCLUDE. Statement texts come out without
// blanks and in upper case, except inside character constants.
#pragma once

#include <string>
#include <vector>

#include "frontend/source_loader.h"

namespace txm::frontend {

struct SourceItem {
  bool is_comment = false;  // a special comment ("CPRG ...")
  std::string text;         // statement text, or the comment line as written
  int label = 0;            // statement label, 0 when none
  int line = 0;             // line in the source file given to the parser
  int end_line = 0;         // its last line, continuation lines included
  std::string where_file;   // file and line for messages (an included file)
  int where_line = 0;
};

// Reads the source and every file it includes. Throws FrontError.
std::vector<SourceItem> lex_source(const std::string& path, SourceLoader& loader);

// True when a comment line is a special comment: "CPRG" or "!CPRG" in any
// case, then a blank.
bool is_special_comment(const std::string& line);

}  // namespace txm::frontend
