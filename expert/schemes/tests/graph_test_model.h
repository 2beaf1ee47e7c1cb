// Small array graphs and index expressions built in memory for the tests.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>

#include "expert/schemes/array_graph.h"
#include "model/expressions.h"
#include "model/records.h"
#include "model/tests/fresh_run.h"

namespace txm::expert::schemes::tests {

using txm::model::Expression;
using txm::model::Var;
using txm::model::VarAccess;
using txm::expert::schemes::GraphArc;
using txm::expert::schemes::GraphNode;

using Terms = std::initializer_list<std::pair<int, const char*>>;

// A linear expression of (coefficient, variable name or "") terms.
inline Expression linear_expression(int id, Terms terms) {
  Expression e;
  e.id = id;
  // Set whatever the terms are, so a constant or an empty expression counts as linear too.
  e.linear = 1;
  for (const auto& t : terms) {
    txm::model::Monom m;
    m.coeff = t.first;
    m.var_name = t.second;
    e.monoms.push_back(m);
  }
  // Has to follow the loop, because the text is made from the finished terms and the tests compare
  // texts.
  txm::model::expr_to_text(e);
  return e;
}

// Owns the expressions and variables it hands out, so those pointers last as long as the model.
// Nodes go into the global array graph instead. The constructor and destructor both reset the run
// state, which keeps tests apart; two models alive at once would disturb each other.
class GraphModel {
 public:
  GraphModel() { txm::model::tests::fresh_run_state(txm::model::RunState::Model::kept); }
  ~GraphModel() { txm::model::tests::fresh_run_state(txm::model::RunState::Model::kept); }

  Expression* lin(Terms terms) {
    // Ids run from 1, so none collides with the -1 of a composed expression.
    exprs_.push_back(linear_expression(static_cast<int>(exprs_.size()) + 1, terms));
    return &exprs_.back();
  }
  Var* var(const std::string& name, int rank) {
    Var v;
    v.id = static_cast<int>(vars_.size()) + 1;
    v.name = name;
    v.routine = 1;
    v.rank = rank;
    vars_.push_back(v);
    return &vars_.back();
  }
  GraphNode* node(Var* v, int dim, bool is_loop = false) {
    GraphNode n;
    // The id is the node's position in the graph's list at the time it is added.
    n.id = static_cast<int>(txm::expert::schemes::array_graph().nodes.size());
    n.var = is_loop ? nullptr : v;
    n.is_loop = is_loop ? 1 : 0;
    n.dim = dim;
    txm::expert::schemes::array_graph().nodes.push_back(n);
    return &txm::expert::schemes::array_graph().nodes.back();
  }
  // Builds a loose arc and stores it nowhere; a test that needs it in the graph adds it itself.
  static GraphArc arc(GraphNode* a, std::initializer_list<Expression*> e1, GraphNode* b,
                      std::initializer_list<Expression*> e2, float weight = 1.0f, int type = 1) {
    GraphArc r;
    r.a = a;
    r.b = b;
    r.expr_1 = e1;
    r.expr_2 = e2;
    r.weight = weight;
    r.type = type;
    return r;
  }
  // The index count is not compared with the rank, which lets tests build accesses with too few
  // indexes.
  static VarAccess access(Var* v, char mode, std::initializer_list<Expression*> index) {
    VarAccess x;
    x.var = v;
    x.mode = mode;
    x.index = index;
    return x;
  }

 private:
  // Deques, because push_back must not move the elements already handed out by address.
  std::deque<Expression> exprs_;
  std::deque<Var> vars_;
};

}  // namespace txm::expert::schemes::tests
