// The statement functions of one program unit. A reference is expanded in
// place: the parenthesised body with each dummy argument replaced by the
// parenthesised actual argument, so every later form of the expression
// (text, postfix, linear form, accesses) is that of the expanded text.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/expr.h"

namespace txm::frontend {

class StmtFunctionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StmtFunctions {
 public:
  bool empty() const { return defs_.empty(); }
  bool defines(const std::string& name) const { return defs_.count(name) != 0; }
  // The body's own references must be expanded already. Throws for a
  // body that refers to the function itself.
  void define(const std::string& name, std::vector<std::string> dummies, NodePtr body);
  // Expands every reference in the tree, arguments first. Throws for a
  // wrong number of arguments or an expansion beyond sane limits.
  void expand(NodePtr& tree) const;

 private:
  struct Def {
    std::vector<std::string> dummies;
    NodePtr body;
  };
  void expand_node(NodePtr& n, size_t& nodes) const;

  std::map<std::string, Def> defs_;
};

}  // namespace txm::frontend
