// Expressions of a statement text (blank-free, upper case) as a tree.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace txm::frontend {

struct Node {
  enum Kind {
    Int,      // integer constant, text as written
    Real,     // real or double precision constant
    Logical,  // .TRUE. or .FALSE.
    String,   // character constant with its quotes
    Complex,  // (re,im): kids[0], kids[1]
    Name,     // a bare name
    Apply,    // name(args): array element, function reference, substring
    Unary,    // text is the operator: "-", "+", ".NOT."
    Binary,   // text is the operator: "+", "*", "**", "//", ".EQ.", ...
    Paren,    // (kids[0])
    Range,    // a:b inside parentheses; kids[0], kids[1] may be null
  };
  Kind kind = Int;
  std::string text;
  std::vector<std::unique_ptr<Node>> kids;
  std::unique_ptr<Node> substr;  // Apply only: a following (a:b)
};

using NodePtr = std::unique_ptr<Node>;

// Reads one expression at pos. Throws ExprError on a syntax error; pos
// is left after the expression. Ranges are accepted only inside
// parentheses after a name.
class ExprError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

NodePtr parse_expr(const std::string& text, size_t& pos);
// The whole text must be one expression.
NodePtr parse_whole_expr(const std::string& text);
// A deep copy.
NodePtr clone_node(const Node& n);

// Reads a name (letter, then letters, digits, "_" or "$") at pos; empty
// when there is none.
std::string read_name(const std::string& text, size_t& pos);

// Position of the parenthesis that closes the one at open (text[open] ==
// '('), npos when unbalanced. Character constants are skipped.
size_t matching_paren(const std::string& text, size_t open);
// Top-level positions (outside parentheses and constants) of character c.
std::vector<size_t> top_level(const std::string& text, char c, size_t from = 0,
                              size_t to = std::string::npos);
// The items of a list separated by top-level commas.
std::vector<std::string> split_top_level(const std::string& list);

}  // namespace txm::frontend
