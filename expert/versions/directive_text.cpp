/*
 * Puts a sentinel before a directive's text and breaks it into comment lines, either by a running
 * column count or at fixed character positions.
 */
#include "expert/versions/directive_text.h"

namespace txm::expert::versions {

const char* const sentinel = "!TXM$ ";
const char* const continuation = "!TXM$*";

namespace {
constexpr int line_width = 72;
constexpr int sentinel_width = 6;
}  // namespace

std::string cut_directive_text(const std::string& text) { return cut_directive_text(text, sentinel, continuation); }

std::string cut_directive_text(const std::string& text, const char* first, const char* next) {
  std::string out = first;
  out.reserve(text.size() + text.size() / 60 * 8 + 8);
  // The sentinel fills 6 of 72 columns, so 66 characters fit: a text of 70 leaves 4 for the second
  // line.
  int column = sentinel_width;
  for (char c : text) {
    // The line end itself is counted as column 1.
    if (c == '\n') column = 0;
    out += c;
    ++column;
    if (column % line_width == 0) {
      out += '\n';
      out += next;
      column = sentinel_width;
    }
  }
  return out;
}

std::string cut_dir_line_text(const std::string& text) {
  const std::string prefixed = sentinel + text;
  std::string out;
  out.reserve(prefixed.size() + prefixed.size() / 64 * 8 + 8);
  for (size_t i = 0; i < prefixed.size(); ++i) {
    out += prefixed[i];
    // The index counts the sentinel too, so breaks follow indexes 69, 133, 197 and so on.
    if (i >= 69 && (i - 69) % 64 == 0) out += "\n*TXM$*";
  }
  return out;
}

}  // namespace txm::expert::versions
