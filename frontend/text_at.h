// Whether a word stands at a place of a statement text: asked for every
// statement and every token, so inline and without measuring the word first.
#pragma once

#include <string>

namespace txm::frontend {

inline bool text_at(const std::string& t, size_t pos, const char* w) {
  for (size_t i = 0; w[i]; ++i)
    if (pos + i >= t.size() || t[pos + i] != w[i]) return false;
  return true;
}

inline bool starts(const std::string& t, const char* w) { return text_at(t, 0, w); }

}  // namespace txm::frontend
