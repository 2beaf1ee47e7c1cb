/*
 * Replaces statement function references in an expression tree with parenthesised copies of the
 * stored bodies. define() keeps a body under its name; expand() walks the tree from the leaves up,
 * and a Substitution builds the copy for one reference. A node counter shared by the whole
 * expand() call bounds growth, and a last walk bounds the height. A throw can leave the tree
 * partly expanded.
 */
#include "frontend/stmt_functions.h"

#include <utility>

namespace txm::frontend {

namespace {

// Nested references can grow a statement exponentially; these bounds stay
// far above any real program and keep the recursive walks of the tree safe.
constexpr size_t kMaxNodes = 50000;
constexpr int kMaxHeight = 500;

[[noreturn]] void too_deep() { throw StmtFunctionError("statement function references nested too deeply"); }

// Goes by name alone, whether bare or applied, so a dummy argument spelled like the function
// counts as a mention too.
bool mentions(const Node& n, const std::string& name) {
  if ((n.kind == Node::Name || n.kind == Node::Apply) && n.text == name) return true;
  for (const auto& k : n.kids) {
    if (k && mentions(*k, name)) return true;
  }
  return n.substr && mentions(*n.substr, name);
}

NodePtr paren(NodePtr inner) {
  auto p = std::make_unique<Node>();
  p->kind = Node::Paren;
  p->kids.push_back(std::move(inner));
  return p;
}

struct Size {
  size_t nodes = 1;
  int height = 1;
};

// A leaf is 1 node of height 1; a node with two leaf children is 3 nodes of height 2.
Size size_of(const Node& n) {
  Size s;
  auto add = [&s](const Node* k) {
    if (!k) return;
    Size c = size_of(*k);
    s.nodes += c.nodes;
    if (c.height + 1 > s.height) s.height = c.height + 1;
  };
  for (const auto& k : n.kids) add(k.get());
  add(n.substr.get());
  return s;
}

void check_height(const Node& n, int depth) {
  if (depth > kMaxHeight) too_deep();
  for (const auto& k : n.kids) {
    if (k) check_height(*k, depth + 1);
  }
  if (n.substr) check_height(*n.substr, depth + 1);
}

// One reference: a copy of the body whose dummies become the parenthesised
// actual arguments. Every tree made here stays within the height bound, so
// the walks over it (sizes, copies, the final check) stay shallow.
class Substitution {
 public:
  Substitution(const std::vector<std::string>& dummies, const std::vector<NodePtr>& actuals, size_t& nodes)
      : dummies_(dummies), actuals_(actuals), nodes_(nodes) {
    for (const auto& a : actuals) sizes_.push_back(size_of(*a));
  }

  NodePtr copy(const Node& body, int depth) {
    count(1);
    if (depth > kMaxHeight) too_deep();
    if (body.kind == Node::Name) {
      for (size_t i = 0; i < dummies_.size(); ++i) {
        if (dummies_[i] != body.text) continue;
        // Charged before the clone is made, so an oversized copy is never built. The 1 counted on
        // entry pays for the Paren node.
        count(sizes_[i].nodes);
        // With the Paren at depth 1, an actual of height 498 gives 500 and passes; 499 throws.
        if (depth + 1 + sizes_[i].height > kMaxHeight) too_deep();
        return paren(clone_node(*actuals_[i]));
      }
    }
    auto c = std::make_unique<Node>();
    c->kind = body.kind;
    c->text = body.text;
    for (const auto& k : body.kids) c->kids.push_back(k ? copy(*k, depth + 1) : nullptr);
    if (body.substr) c->substr = copy(*body.substr, depth + 1);
    return c;
  }

 private:
  void count(size_t n) {
    nodes_ += n;
    if (nodes_ > kMaxNodes) throw StmtFunctionError("statement function references expand too far");
  }

  const std::vector<std::string>& dummies_;
  const std::vector<NodePtr>& actuals_;
  std::vector<Size> sizes_;
  size_t& nodes_;
};

}  // namespace

void StmtFunctions::define(const std::string& name, std::vector<std::string> dummies, NodePtr body) {
  if (mentions(*body, name)) throw StmtFunctionError("statement function '" + name + "' refers to itself");
  // A second definition of the same name replaces the first.
  defs_[name] = Def{std::move(dummies), std::move(body)};
}

void StmtFunctions::expand(NodePtr& tree) const {
  if (defs_.empty()) return;
  size_t nodes = 0;
  expand_node(tree, nodes);
  // Substitutions measure depth from their own reference, not from the root, so the height of the
  // whole tree is known only now.
  check_height(*tree, 0);
}

// Arguments first, so that a reference in an argument is expanded once.
void StmtFunctions::expand_node(NodePtr& n, size_t& nodes) const {
  if (!n) return;
  for (auto& k : n->kids) expand_node(k, nodes);
  expand_node(n->substr, nodes);
  if (n->kind != Node::Apply) return;
  auto it = defs_.find(n->text);
  if (it == defs_.end()) return;
  const Def& def = it->second;
  if (n->substr) throw StmtFunctionError("substring of the statement function '" + n->text + "'");
  if (n->kids.size() != def.dummies.size())
    throw StmtFunctionError("statement function '" + n->text + "' takes " + std::to_string(def.dummies.size()) +
                            " arguments, not " + std::to_string(n->kids.size()));
  for (const auto& k : n->kids) {
    if (k->kind == Node::Range) throw StmtFunctionError("range in the arguments of '" + n->text + "'");
  }
  Substitution s(def.dummies, n->kids, nodes);
  // The copy reads the actuals out of n's children, so it must be finished before the assignment
  // destroys the old node. The copy is not walked again.
  n = paren(s.copy(*def.body, 1));
}

}  // namespace txm::frontend
