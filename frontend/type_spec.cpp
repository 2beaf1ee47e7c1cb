/*
 * Recognises type words and FUNCTION headers in statement text that holds no blanks. The type
 * reader moves the caller's position past what it accepts, so the header test can go on from
 * there. The header test takes its position by value and only answers yes or no.
 */
#include "frontend/type_spec.h"

#include <cstring>

#include "frontend/expr.h"

namespace txm::frontend {

bool read_type_spec(const std::string& t, size_t& p, std::string& type_word) {
  static const char* const bases[] = {"DOUBLEPRECISION", "DOUBLECOMPLEX", "INTEGER", "REAL",
                                      "COMPLEX",         "LOGICAL",       "CHARACTER", "BYTE"};
  for (const char* b : bases) {
    size_t n = std::strlen(b);
    if (t.compare(p, n, b) != 0) continue;
    size_t q = p + n;
    std::string word = b;
    // A "*" followed by neither a digit nor a closed parenthesis leaves q on the "*", so the bare
    // type is still accepted.
    if (q < t.size() && t[q] == '*') {
      size_t r = q + 1;
      if (r < t.size() && t[r] >= '0' && t[r] <= '9') {
        size_t s = r;
        while (r < t.size() && t[r] >= '0' && t[r] <= '9') ++r;
        word += "*" + t.substr(s, r - s);
        q = r;
      } else if (r < t.size() && t[r] == '(') {
        size_t c = matching_paren(t, r);
        if (c != std::string::npos) {
          std::string len = t.substr(r + 1, c - r - 1);
          // Parentheses around a plain number are dropped: CHARACTER*(10) and CHARACTER*10 both
          // give "CHARACTER*10", while CHARACTER*(*) keeps its own.
          if (!len.empty() && len.find_first_not_of("0123456789") == std::string::npos) word += "*" + len;
          else word += "*(" + len + ")";
          q = c + 1;
        }
      }
    }
    p = q;
    type_word = word;
    return true;
  }
  return false;
}

// FUNCTION name(names) from p: a unit header, not a declaration such as
// INTEGER FUNCTIONS(10).
bool function_header_at(const std::string& t, size_t p) {
  if (t.compare(p, 8, "FUNCTION") != 0) return false;
  size_t q = p + 8;
  std::string name = read_name(t, q);
  // The parenthesis opened after the name must close on the last character, so trailing text rules
  // out a header.
  if (name.empty() || q >= t.size() || t[q] != '(' || matching_paren(t, q) != t.size() - 1) return false;
  ++q;
  if (t[q] == ')') return true;
  for (;;) {
    if (read_name(t, q).empty()) return false;
    if (t[q] == ')') return true;
    if (t[q] != ',') return false;
    ++q;
  }
}

}  // namespace txm::frontend
