/*
 * Turns statement text into Node trees by recursive descent and finds parentheses and top-level
 * commas for callers that split text themselves. The methods of Parser go from the loosest
 * operators in equiv down to the operands in primary, which returns to expr for what stands in
 * parentheses. The position is the caller's own variable, so parse_expr leaves it behind the
 * expression and parse_whole_expr can reject a remainder. Syntax errors leave as ExprError without
 * file or line. The text must be free of blanks and in upper case, since nothing here skips blanks
 * and exponent letters are matched as capitals.
 */
#include "frontend/expr.h"

#include <cctype>
#include <cstring>

#include "frontend/quotes.h"
#include "frontend/text_at.h"

namespace txm::frontend {

namespace {

constexpr int kMaxDepth = 200;  // nesting guard: a hostile text cannot exhaust the stack

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Dotted operator words; a number stops before ".EQ." and the like.
const char* const kDotWords[] = {".EQ.",  ".NE.",  ".LT.",  ".LE.",   ".GT.",    ".GE.", ".AND.",
                                 ".OR.",  ".NOT.", ".EQV.", ".NEQV.", ".TRUE.",  ".FALSE."};

// The argument word may be null when just the test is wanted.
bool dot_word_at(const std::string& t, size_t pos, std::string* word) {
  if (pos >= t.size() || t[pos] != '.') return false;
  for (const char* w : kDotWords) {
    if (text_at(t, pos, w)) {
      if (word) *word = w;
      return true;
    }
  }
  return false;
}

// Holds references to the text and the position, so both must outlive the parser.
class Parser {
 public:
  Parser(const std::string& t, size_t& pos) : t_(t), p_(pos) {}

  NodePtr expr() { return equiv(); }

 private:
  // At the end of the text substr gives an empty quote, but a position beyond the end would make
  // it throw out_of_range instead.
  [[noreturn]] void fail(const std::string& what) const {
    throw ExprError(what + " at \"" + t_.substr(p_, 20) + "\"");
  }
  bool at(const char* s) const { return text_at(t_, p_, s); }
  bool eat(const char* s) {
    if (!at(s)) return false;
    p_ += std::strlen(s);
    return true;
  }
  // Counted where the grammar recurses: in equiv, in neg and in power. One pair of parentheses
  // costs two levels, equiv and power, so 99 nested pairs still pass and 100 fail.
  void enter() {
    if (++depth_ > kMaxDepth) fail("expression nested too deeply");
  }
  void leave() { --depth_; }

  static NodePtr bin(std::string op, NodePtr a, NodePtr b) {
    auto n = std::make_unique<Node>();
    n->kind = Node::Binary;
    n->text = std::move(op);
    n->kids.reserve(2);
    n->kids.push_back(std::move(a));
    n->kids.push_back(std::move(b));
    return n;
  }
  static NodePtr un(std::string op, NodePtr a) {
    auto n = std::make_unique<Node>();
    n->kind = Node::Unary;
    n->text = std::move(op);
    n->kids.push_back(std::move(a));
    return n;
  }

  // Both operators share one level and group to the left: A.EQV.B.NEQV.C becomes (A.EQV.B).NEQV.C.
  NodePtr equiv() {
    enter();
    NodePtr a = disj();
    for (;;) {
      if (eat(".EQV.")) a = bin(".EQV.", std::move(a), disj());
      else if (eat(".NEQV.")) a = bin(".NEQV.", std::move(a), disj());
      else break;
    }
    leave();
    return a;
  }
  NodePtr disj() {
    NodePtr a = conj();
    while (eat(".OR.")) a = bin(".OR.", std::move(a), conj());
    return a;
  }
  NodePtr conj() {
    NodePtr a = neg();
    while (eat(".AND.")) a = bin(".AND.", std::move(a), neg());
    return a;
  }
  // Binds looser than a relation, so .NOT.A.EQ.B negates the whole comparison. The recursion
  // allows .NOT. to be repeated.
  NodePtr neg() {
    if (eat(".NOT.")) {
      enter();
      NodePtr a = un(".NOT.", neg());
      leave();
      return a;
    }
    return rel();
  }
  NodePtr rel() {
    NodePtr a = concat();
    // The first match wins, so "<=" and ">=" must stand before "<" and ">". One relation is read
    // at most: in A<B<C the second "<" stays unread and parse_whole_expr rejects it.
    static const char* const ops[] = {".EQ.", ".NE.", ".LT.", ".LE.", ".GT.", ".GE.",
                                      "==",   "/=",   "<=",   ">=",   "<",    ">"};
    for (const char* op : ops) {
      if (eat(op)) return bin(op, std::move(a), concat());
    }
    return a;
  }
  NodePtr concat() {
    NodePtr a = add();
    while (at("//")) {
      p_ += 2;
      a = bin("//", std::move(a), add());
    }
    return a;
  }
  // A leading sign covers the whole first term: -A*B is -(A*B), and -A+B is (-A)+B. Signs are not
  // taken after another operator here, so A+-B fails.
  NodePtr add() {
    NodePtr a;
    if (at("+") || at("-")) {
      std::string op(1, t_[p_++]);
      a = un(op, term());
    } else {
      a = term();
    }
    while (at("+") || at("-")) {
      std::string op(1, t_[p_++]);
      a = bin(op, std::move(a), term());
    }
    return a;
  }
  NodePtr term() {
    NodePtr a = power();
    // Groups to the left, so A/B*C is (A/B)*C. A slash counts as division when it stands alone;
    // "//" is left to concat and "/=" to rel.
    for (;;) {
      if (at("**")) break;
      if (at("*")) {
        ++p_;
        a = bin("*", std::move(a), power());
      } else if (at("/") && !at("//") && !at("/=")) {
        ++p_;
        a = bin("/", std::move(a), power());
      } else {
        break;
      }
    }
    return a;
  }
  // The exponent is read by power itself, so 2**3**2 is 2**(3**2).
  NodePtr power() {
    enter();
    NodePtr a = primary();
    if (eat("**")) {
      NodePtr b;
      if (at("-") || at("+")) {  // common extension: X**-1
        std::string op(1, t_[p_++]);
        // The sign covers the rest of the chain: X**-Y**2 is X**(-(Y**2)).
        b = un(op, power());
      } else {
        b = power();
      }
      a = bin("**", std::move(a), std::move(b));
    }
    leave();
    return a;
  }

  NodePtr number() {
    size_t s = p_;
    bool real = false;
    while (p_ < t_.size() && is_digit(t_[p_])) ++p_;
    // In "1.EQ.2" the point belongs to the operator and the number is the integer 1. In "1.E5" no
    // dotted word matches, so point and exponent are both taken.
    if (p_ < t_.size() && t_[p_] == '.' && !dot_word_at(t_, p_, nullptr)) {
      real = true;
      ++p_;
      while (p_ < t_.size() && is_digit(t_[p_])) ++p_;
    }
    if (p_ < t_.size() && (t_[p_] == 'E' || t_[p_] == 'D' || t_[p_] == 'Q')) {
      size_t q = p_ + 1;
      if (q < t_.size() && (t_[q] == '+' || t_[q] == '-')) ++q;
      // The letter counts as an exponent when a digit follows it, with or without a sign between
      // them. Otherwise p_ stays before the letter.
      if (q < t_.size() && is_digit(t_[q])) {
        real = true;
        p_ = q;
        while (p_ < t_.size() && is_digit(t_[p_])) ++p_;
      }
    }
    if (p_ == s || (p_ == s + 1 && t_[s] == '.')) fail("malformed number");
    auto n = std::make_unique<Node>();
    n->kind = real ? Node::Real : Node::Int;
    n->text = t_.substr(s, p_ - s);
    return n;
  }

  NodePtr string_const() {
    char q = t_[p_];
    size_t s = p_++;
    for (;;) {
      if (p_ >= t_.size()) fail("unterminated character constant");
      if (t_[p_] == q) {
        // A doubled quote is a quote inside the constant. The node keeps the text as written, so
        // 'IT''S' retains its outer quotes and both inner ones.
        if (p_ + 1 < t_.size() && t_[p_ + 1] == q) {
          p_ += 2;
          continue;
        }
        ++p_;
        break;
      }
      ++p_;
    }
    auto n = std::make_unique<Node>();
    n->kind = Node::String;
    n->text = t_.substr(s, p_ - s);
    return n;
  }

  // One item of a parenthesised list after a name: an expression or a range.
  NodePtr arg_item() {
    // Covers "I", "1:N", ":N", "2:" and ":". A range gets two kids in each case, null for a
    // missing bound, so that their places keep their meaning.
    NodePtr lo;
    if (!at(":")) lo = expr();
    if (!eat(":")) return lo;
    auto r = std::make_unique<Node>();
    r->kind = Node::Range;
    r->kids.push_back(std::move(lo));
    if (!at(",") && !at(")")) r->kids.push_back(expr());
    else r->kids.push_back(nullptr);
    return r;
  }

  void arg_list(std::vector<NodePtr>& out) {
    // at "(": read items up to ")"
    ++p_;
    // Accepts an empty list as in F(). After a comma an item must follow, so F(A,) fails.
    if (eat(")")) return;
    for (;;) {
      out.push_back(arg_item());
      if (eat(")")) return;
      if (!eat(",")) fail("expected \",\" or \")\"");
    }
  }

  NodePtr primary() {
    if (p_ >= t_.size()) fail("expression expected");
    char c = t_[p_];
    if (is_digit(c) || (c == '.' && p_ + 1 < t_.size() && is_digit(t_[p_ + 1]))) return number();
    if (c == '\'' || c == '"') return string_const();
    for (const char* w : {".TRUE.", ".FALSE."}) {
      if (eat(w)) {
        auto n = std::make_unique<Node>();
        n->kind = Node::Logical;
        n->text = w;
        return n;
      }
    }
    if (c == '(') {
      ++p_;
      NodePtr a = expr();
      // Both parts may be any expression here, not just constants.
      if (eat(",")) {  // complex constant
        NodePtr b = expr();
        if (!eat(")")) fail("expected \")\"");
        auto n = std::make_unique<Node>();
        n->kind = Node::Complex;
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
      }
      if (!eat(")")) fail("expected \")\"");
      auto n = std::make_unique<Node>();
      // The parentheses are kept as a node so that the text can be written back with them.
      n->kind = Node::Paren;
      n->kids.push_back(std::move(a));
      return n;
    }
    if (is_letter(c)) {
      std::string name = read_name(t_, p_);
      auto n = std::make_unique<Node>();
      n->text = name;
      if (p_ < t_.size() && t_[p_] == '(') {
        // Array element, function reference and substring look alike here; callers tell them apart
        // by the symbol.
        n->kind = Node::Apply;
        arg_list(n->kids);
        if (p_ < t_.size() && t_[p_] == '(') {
          std::vector<NodePtr> sub;
          arg_list(sub);
          // A second list is a substring of an array element, as in C(I)(2:3), and must be exactly
          // one range.
          if (sub.size() != 1 || sub[0]->kind != Node::Range) fail("malformed substring");
          n->substr = std::move(sub[0]);
        }
      } else {
        n->kind = Node::Name;
      }
      return n;
    }
    fail("expression expected");
  }

  const std::string& t_;
  size_t& p_;
  int depth_ = 0;
};

}  // namespace

// Takes as many characters as it can, so a keyword run together with the name must be cut off
// first. The position is unchanged when no name starts there.
std::string read_name(const std::string& text, size_t& pos) {
  if (pos >= text.size() || !is_letter(text[pos])) return std::string();
  size_t s = pos;
  while (pos < text.size() && (is_letter(text[pos]) || is_digit(text[pos]) || text[pos] == '_' ||
                               text[pos] == '$'))
    ++pos;
  return text.substr(s, pos - s);
}

NodePtr parse_expr(const std::string& text, size_t& pos) {
  Parser p(text, pos);
  return p.expr();
}

// "A+B)" parses as A+B and then throws because of the ")" left over.
NodePtr parse_whole_expr(const std::string& text) {
  size_t pos = 0;
  NodePtr n = parse_expr(text, pos);
  if (pos != text.size()) throw ExprError("unexpected text \"" + text.substr(pos, 20) + "\"");
  return n;
}

NodePtr clone_node(const Node& n) {
  auto c = std::make_unique<Node>();
  c->kind = n.kind;
  c->text = n.text;
  // Null kids are copied as null, which keeps a missing range bound in its place.
  for (const auto& k : n.kids) c->kids.push_back(k ? clone_node(*k) : nullptr);
  if (n.substr) c->substr = clone_node(*n.substr);
  return c;
}

size_t matching_paren(const std::string& text, size_t open) {
  return scan_outside_constants(text, open, std::string::npos,
                                [&text](size_t i, int depth) { return text[i] == ')' && depth == 1; });
}

// Depth is counted from the start position, so that must lie outside parentheses and constants.
// Returning false keeps the scan going to the end.
std::vector<size_t> top_level(const std::string& text, char ch, size_t from, size_t to) {
  std::vector<size_t> out;
  scan_outside_constants(text, from, to, [&](size_t i, int depth) {
    if (text[i] == ch && depth == 0) out.push_back(i);
    return false;
  });
  return out;
}

std::vector<std::string> split_top_level(const std::string& list) {
  std::vector<std::string> items;
  size_t from = 0;
  std::vector<size_t> commas = top_level(list, ',');
  // The end of the list acts as a last comma, so the final item needs no extra step. An empty list
  // therefore gives one empty item, not none.
  commas.push_back(list.size());
  for (size_t c : commas) {
    items.push_back(list.substr(from, c - from));
    from = c + 1;
  }
  return items;
}

}  // namespace txm::frontend
