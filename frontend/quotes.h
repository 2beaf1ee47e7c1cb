// Character constants in statement text ('...' or "...", a doubled quote
// closing and reopening one): the one scanner behind every search that
// must not look inside them.
#pragma once

#include <string>

namespace txm::frontend {

class QuoteState {
 public:
  // open: the quote of a constant already open before the text.
  explicit QuoteState(char open = 0) : q_(open) {}
  // Takes the next character; true when it belongs to a character
  // constant, its quotes included.
  bool in_constant(char c) {
    if (q_) {
      if (c == q_) q_ = 0;
      return true;
    }
    if (c == '\'' || c == '"') {
      q_ = c;
      return true;
    }
    return false;
  }
  // The quote of a constant still open, or 0.
  char open() const { return q_; }

 private:
  char q_;
};

// Calls visit(i, depth) for each position i of text in [from, to) outside
// character constants, depth being the number of parentheses open before
// text[i]. Returns the first position for which visit is true, else npos.
template <typename Visit>
size_t scan_outside_constants(const std::string& text, size_t from, size_t to, Visit visit) {
  if (to > text.size()) to = text.size();
  QuoteState q;
  int depth = 0;
  for (size_t i = from; i < to; ++i) {
    char c = text[i];
    if (q.in_constant(c)) continue;
    if (visit(i, depth)) return i;
    if (c == '(') ++depth;
    else if (c == ')') --depth;
  }
  return std::string::npos;
}

}  // namespace txm::frontend
