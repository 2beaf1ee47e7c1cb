// Loop nests, accesses and dependences built in memory for the tests.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "expert/loops/loop_graph.h"
#include "model/expressions.h"
#include "model/records.h"

namespace txm::expert::loops::tests {

using txm::expert::loops::LoopNode;
using txm::model::Depend;
using txm::model::Expression;
using txm::model::Loop;
using txm::model::Var;
using txm::model::VarAccess;

// Owns the expressions, variables and loops it builds and hands out plain pointers to them. The
// deques keep those pointers valid while more are appended. A node from nest() holds only such
// pointers, so the model must outlive it.
class NestModel {
 public:
  // A linear expression of (coefficient, variable name or "") terms.
  Expression* lin(std::initializer_list<std::pair<int, const char*>> terms) {
    Expression e;
    e.id = static_cast<int>(exprs_.size()) + 1;
    e.linear = 1;
    for (const auto& t : terms) {
      txm::model::Monom m;
      m.coeff = t.first;
      m.var_name = t.second;
      e.monoms.push_back(m);
    }
    // Must follow the loop above, which completes the terms, and precede the copy into the deque.
    txm::model::expr_to_text(e);
    exprs_.push_back(e);
    return &exprs_.back();
  }
  Expression* i(int plus = 0) { return plus ? lin({{1, "I"}, {plus, ""}}) : lin({{1, "I"}}); }
  Expression* j(int plus = 0) { return plus ? lin({{1, "J"}, {plus, ""}}) : lin({{1, "J"}}); }

  // An array of the given rank (0: a scalar); distributed in the dimensions
  // listed, the others local. priv 0: written in loops.
  Var* var(const std::string& name, int rank, std::initializer_list<int> distributed = {}, int priv = 0) {
    Var v;
    v.id = static_cast<int>(vars_.size()) + 1;
    v.name = name;
    v.routine = 1;
    v.rank = rank;
    v.priv = static_cast<txm::model::Flag>(priv);
    // Every dimension starts local, then the listed ones, counted from 0, are cleared: rank 2 with
    // {1} gives {1, 0}. A listed dimension must be below the rank.
    v.dim_local.assign(static_cast<size_t>(rank), 1);
    for (int d : distributed) v.dim_local[static_cast<size_t>(d)] = 0;
    vars_.push_back(v);
    return &vars_.back();
  }

  Loop* loop(int line, const char* var_name, Loop* parent = nullptr, bool tightly = false) {
    Loop l;
    l.id = static_cast<int>(loops_.size()) + 1;
    l.line = line;
    l.last_line = line + 10;
    l.var_name = var_name;
    l.routine = 1;  // the unit of var()'s variables
    l.parent = parent;
    l.tightly = tightly ? 1 : 0;
    loops_.push_back(l);
    Loop* p = &loops_.back();
    // Links the stored loop, not the local copy; children keep the order of the calls.
    if (parent) parent->children.push_back(p);
    return p;
  }

  VarAccess* access(Loop* l, Var* v, char mode, std::initializer_list<Expression*> index) {
    VarAccess a;
    // Counted over the whole model, not per loop, so a dependence's usages can name an access by
    // id alone.
    a.id = ++access_ids_;
    a.var = v;
    a.mode = mode;
    a.index = index;
    l->var_access.push_back(a);
    return &l->var_access.back();
  }

  Depend* depend(Loop* l, int kind, Var* v, int sub = txm::model::RED_NONE, std::vector<int> usages = {}) {
    Depend d;
    // The first dependence of loop 2 gets 200, the next 201; ids stay distinct up to 100
    // dependences a loop.
    d.id = static_cast<int>(l->depends.size()) + 100 * l->id;
    d.kind = kind;
    d.var = v;
    d.var_name = v ? v->name : "";
    d.sub = sub;
    d.usages = std::move(usages);
    l->depends.push_back(d);
    return &l->depends.back();
  }

  static LoopNode nest(std::initializer_list<Loop*> ls) {
    LoopNode n;
    n.is_loop = 1;
    // Outermost loop first, the order in which the tests list their flags.
    n.loops = ls;
    return n;
  }

 private:
  std::deque<Expression> exprs_;
  std::deque<Var> vars_;
  std::deque<Loop> loops_;
  int access_ids_ = 0;
};

}  // namespace txm::expert::loops::tests
