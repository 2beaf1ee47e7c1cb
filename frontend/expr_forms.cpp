/*
 * Derives four forms from a Node tree: its source text, a postfix list, a linear sum of variables
 * and an integer value. The first two walk the tree and append to one shared string. The last two
 * get their names resolved by a callback of the caller and return false when the expression has
 * another form or exceeds a limit. After a false expr_linear has left its output alone, whereas
 * expr_int_value may already have written to it.
 */
#include "frontend/expr_forms.h"

#include <climits>
#include <cstdlib>

namespace txm::frontend {

namespace {

// Coefficients are read back as 32-bit integers.
constexpr long long kCoeffLimit = INT_MAX;

// Parentheses come from Paren nodes alone and none are added for precedence, so a tree built
// without them can read differently from its structure.
void text_into(const Node& n, std::string& out) {
  switch (n.kind) {
    case Node::Int:
    case Node::Real:
    case Node::Logical:
    case Node::String:
    case Node::Name:
      out += n.text;
      break;
    case Node::Complex:
      out += '(';
      text_into(*n.kids[0], out);
      out += ',';
      text_into(*n.kids[1], out);
      out += ')';
      break;
    case Node::Apply:
      out += n.text;
      out += '(';
      for (size_t i = 0; i < n.kids.size(); ++i) {
        if (i) out += ',';
        text_into(*n.kids[i], out);
      }
      out += ')';
      if (n.substr) {
        out += '(';
        text_into(*n.substr, out);
        out += ')';
      }
      break;
    case Node::Unary:
      out += n.text;
      text_into(*n.kids[0], out);
      break;
    case Node::Binary:
      text_into(*n.kids[0], out);
      out += n.text;
      text_into(*n.kids[1], out);
      break;
    case Node::Paren:
      out += '(';
      text_into(*n.kids[0], out);
      out += ')';
      break;
    case Node::Range:
      // Missing bounds print as nothing, giving ":N", "2:" or ":".
      if (n.kids[0]) text_into(*n.kids[0], out);
      out += ':';
      if (n.kids.size() > 1 && n.kids[1]) text_into(*n.kids[1], out);
      break;
  }
}

// The separator depends on out being non-empty, so the first item gets no semicolon in front.
void item(std::string& out, const std::string& s) {
  if (!out.empty()) out += ';';
  out += s;
}

// A+B*C becomes "A;B;C;*;+" and (A+B)*C becomes "A;B;+;C;*". The order carries the grouping, so
// Paren leaves no trace.
void postfix_into(const Node& n, std::string& out) {
  switch (n.kind) {
    case Node::Int:
    case Node::Real:
    case Node::Logical:
    case Node::String:
    case Node::Name:
      item(out, n.text);
      break;
    case Node::Complex:
      // A complex constant stays one item, written as its source text.
      item(out, expr_text(n));
      break;
    case Node::Apply:
      // Arguments come before the name and their number is not recorded: F(A,B) gives "A;B;F". A
      // substring follows the name, so C(I)(2:3) gives "I;C;2;3;:".
      for (const auto& k : n.kids) postfix_into(*k, out);
      item(out, n.text);
      if (n.substr) postfix_into(*n.substr, out);
      break;
    case Node::Unary:
      if (n.text == "-") {
        // A minus sign is written as a subtraction from 0, so -A gives "0;A;-" and "-" takes two
        // operands wherever it occurs. A plus sign is dropped, and .NOT. keeps its single operand.
        item(out, "0");
        postfix_into(*n.kids[0], out);
        item(out, "-");
      } else if (n.text == "+") {
        postfix_into(*n.kids[0], out);
      } else {
        postfix_into(*n.kids[0], out);
        item(out, n.text);
      }
      break;
    case Node::Binary:
      postfix_into(*n.kids[0], out);
      postfix_into(*n.kids[1], out);
      item(out, n.text);
      break;
    case Node::Paren:
      postfix_into(*n.kids[0], out);
      break;
    case Node::Range:
      if (n.kids[0]) postfix_into(*n.kids[0], out);
      if (n.kids.size() > 1 && n.kids[1]) postfix_into(*n.kids[1], out);
      item(out, ":");
      break;
  }
}

// A variable occurs once in terms. A coefficient that became 0 stays in the list, so I-I does not
// count as constant and (I-I)*J is refused.
struct Lin {
  std::vector<Monom> terms;  // variable terms in order of first appearance
  long long c = 0;
  bool constant() const { return terms.empty(); }
};

// The range is symmetric, so a value that fits still fits when negated.
bool fits(long long v) { return v <= kCoeffLimit && v >= -kCoeffLimit; }

// Adds sign times b to a, merging terms of the same variable. After false a is partly changed and
// must be dropped.
bool add_into(Lin& a, const Lin& b, long long sign) {
  for (const Monom& m : b.terms) {
    bool found = false;
    for (Monom& t : a.terms) {
      if (t.var == m.var) {
        t.coeff += sign * m.coeff;
        if (!fits(t.coeff)) return false;
        found = true;
        break;
      }
    }
    if (!found) a.terms.push_back(Monom{sign * m.coeff, m.var});
  }
  a.c += sign * b.c;
  return fits(a.c);
}

// Both factors are within the 32-bit limit, so the product cannot overflow long long before it is
// tested.
bool scale(Lin& a, long long k) {
  for (Monom& t : a.terms) {
    t.coeff *= k;
    if (!fits(t.coeff)) return false;
  }
  a.c *= k;
  return fits(a.c);
}

bool lin(const Node& n, const std::function<int(const std::string&)>& var_of, Lin& out, int depth) {
  if (depth > 400) return false;
  switch (n.kind) {
    case Node::Int: {
      // The limit has ten digits, so longer texts are refused before conversion.
      if (n.text.size() > 10) return false;
      long long v = std::strtoll(n.text.c_str(), nullptr, 10);
      if (!fits(v)) return false;
      out.c = v;
      return true;
    }
    case Node::Name: {
      int v = var_of(n.text);
      if (v < 0) return false;
      out.terms.push_back(Monom{1, v});
      return true;
    }
    case Node::Paren:
      return lin(*n.kids[0], var_of, out, depth + 1);
    case Node::Unary:
      if (n.text == "+") return lin(*n.kids[0], var_of, out, depth + 1);
      if (n.text == "-") return lin(*n.kids[0], var_of, out, depth + 1) && scale(out, -1);
      return false;
    case Node::Binary: {
      Lin a, b;
      if (!lin(*n.kids[0], var_of, a, depth + 1) || !lin(*n.kids[1], var_of, b, depth + 1)) return false;
      if (n.text == "+" || n.text == "-") {
        if (!add_into(a, b, n.text == "+" ? 1 : -1)) return false;
        out = std::move(a);
        return true;
      }
      if (n.text == "*") {
        // A product stays linear when one factor is constant, and the other one is scaled by it.
        if (a.constant()) {
          if (!scale(b, a.c)) return false;
          out = std::move(b);
          return true;
        }
        if (b.constant()) {
          if (!scale(a, b.c)) return false;
          out = std::move(a);
          return true;
        }
        return false;
      }
      if (n.text == "/") {
        // Both sides must be constant, because truncation is not linear: I/2 is refused while 7/2
        // gives 3.
        if (!a.constant() || !b.constant() || b.c == 0) return false;
        out.c = a.c / b.c;  // integer division truncates, as in Fortran
        return true;
      }
      if (n.text == "**") {
        // The limit is tested after each multiplication: 2**30 passes, and 2**31 is refused as one
        // above the largest 32-bit value.
        if (!a.constant() || !b.constant() || b.c < 0 || b.c > 62) return false;
        long long v = 1;
        for (long long i = 0; i < b.c; ++i) {
          v *= a.c;
          if (!fits(v)) return false;
        }
        out.c = v;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

std::string expr_text(const Node& n) {
  std::string out;
  text_into(n, out);
  return out;
}

std::string expr_postfix(const Node& n) {
  std::string out;
  postfix_into(n, out);
  return out;
}

bool expr_linear(const Node& n, const std::function<int(const std::string&)>& var_of,
                 std::vector<Monom>& out) {
  Lin l;
  if (!lin(n, var_of, l, 0)) return false;
  out.clear();
  for (const Monom& m : l.terms) {
    if (m.coeff != 0) out.push_back(m);
  }
  // The constant comes last under variable -1. It is written even as 0 when no term is left, so
  // I-I gives the single entry 0 and the result is never empty.
  if (l.c != 0 || out.empty()) out.push_back(Monom{l.c, -1});
  return true;
}

bool expr_int_value(const Node& n, const std::function<bool(const std::string&, long long&)>& value_of,
                    long long& out, int depth) {
  if (depth > 100) return false;
  std::vector<Monom> unused;
  switch (n.kind) {
    case Node::Int:
      // Eighteen digits fit in long long. A bare constant or named value is returned without the
      // 32-bit test, which applies once an operator is involved.
      if (n.text.size() > 18) return false;
      out = std::strtoll(n.text.c_str(), nullptr, 10);
      return true;
    case Node::Name:
      return value_of(n.text, out);
    case Node::Paren:
      return expr_int_value(*n.kids[0], value_of, out, depth + 1);
    case Node::Unary: {
      long long v;
      if (!expr_int_value(*n.kids[0], value_of, v, depth + 1)) return false;
      if (n.text == "-") out = -v;
      else if (n.text == "+") out = v;
      else return false;
      return fits(out);
    }
    case Node::Binary: {
      long long a, b;
      if (!expr_int_value(*n.kids[0], value_of, a, depth + 1) ||
          !expr_int_value(*n.kids[1], value_of, b, depth + 1))
        return false;
      // Tested before the operation, so that neither the sum nor the product can overflow long
      // long.
      if (!fits(a) || !fits(b)) return false;
      if (n.text == "+") out = a + b;
      else if (n.text == "-") out = a - b;
      else if (n.text == "*") out = a * b;
      else if (n.text == "/") {
        if (b == 0) return false;
        out = a / b;
      } else if (n.text == "**") {
        if (b < 0 || b > 62) return false;
        long long v = 1;
        for (long long i = 0; i < b; ++i) {
          v *= a;
          if (!fits(v)) return false;
        }
        out = v;
      } else {
        return false;
      }
      return fits(out);
    }
    default:
      return false;
  }
}

}  // namespace txm::frontend
