// The stored form of a directive line: the sentinel, then the text cut into
// Fortran comment lines that Tolvane inserts before a source line.
#pragma once

#include <string>

namespace txm::expert::versions {

extern const char* const sentinel;       // "!TXM$ "
extern const char* const continuation;   // "!TXM$*", the store's continuation lines

// "!TXM$ " and the text, a line end and "!TXM$*" inserted wherever a line
// reaches 72 columns; a line end inside the text starts a new count.
std::string cut_directive_text(const std::string& text);
// The same rule with other sentinels of six characters (OpenMP's).
std::string cut_directive_text(const std::string& text, const char* first, const char* next);

// The other rule, for the directive-line list: "!TXM$ " and the text, a line
// end and "*TXM$*" after the character at index 69 and every 64 further ones.
std::string cut_dir_line_text(const std::string& text);

}  // namespace txm::expert::versions
