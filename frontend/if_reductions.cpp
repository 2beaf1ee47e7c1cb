/*
 * Recognises the IF spelling of a MAX or MIN reduction by matching text: read_comparison reduces
 * the condition to a Comparison, and the other two functions match its operands against the
 * variable stored into and the value stored.
 */
#include "frontend/if_reductions.h"

#include "frontend/expr_forms.h"

namespace txm::frontend {

Comparison read_comparison(const Node& cond) {
  Comparison c;
  const Node* n = &cond;
  while (n->kind == Node::Paren) n = n->kids[0].get();
  if (n->kind != Node::Binary) return c;
  static const struct {
    const char* op;
    bool greater;
  } kOps[] = {{".GT.", true}, {".GE.", true}, {">", true},   {">=", true},
              {".LT.", false}, {".LE.", false}, {"<", false}, {"<=", false}};
  bool found = false;
  for (const auto& o : kOps) {
    if (n->text == o.op) {
      found = true;
      c.greater = o.greater;
    }
  }
  // Another operator, .EQ. for one, leaves valid false, and if_reduction_kind then answers with an
  // empty string.
  if (!found) return c;
  for (int side = 0; side < 2; ++side) {
    const Node* k = n->kids[side].get();
    while (k->kind == Node::Paren) k = k->kids[0].get();
    c.text[side] = expr_text(*k);
    if (k->kind == Node::Name) c.name[side] = k->text;
    if (k->kind == Node::Apply && !k->substr) {
      for (const auto& i : k->kids) c.indexes[side].push_back(expr_text(*i));
    }
  }
  c.valid = true;
  return c;
}

std::string if_reduction_kind(const Comparison& c, const std::string& s, const std::string& value) {
  if (!c.valid || s.empty()) return std::string();
  // X above S, S = X: a maximum; S above X, S = X: a minimum.
  if (c.name[1] == s && c.text[0] == value && c.name[0] != s) return c.greater ? "max" : "min";
  // The mirrored form: IF (S .LT. X) S = X has S first and greater false, which gives "max".
  if (c.name[0] == s && c.text[1] == value && c.name[1] != s) return c.greater ? "min" : "max";
  return std::string();
}

// Falls back to the second operand when s is not its name, so the result means something only once
// if_reduction_kind has matched s.
const std::vector<std::string>& compared_indexes(const Comparison& c, const std::string& s) {
  return c.name[1] == s ? c.indexes[0] : c.indexes[1];
}

}  // namespace txm::frontend
