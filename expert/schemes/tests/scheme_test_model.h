// Arrays of the main program unit, their graph nodes and arcs, built in the
// model's own containers for the scheme tests.
#pragma once

#include <string>

#include "expert/schemes/array_graph.h"
#include "expert/schemes/grouping_rows.h"
#include "expert/schemes/par_version.h"
#include "expert/schemes/tests/graph_test_model.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace txm::expert::schemes::tests {

class SchemeModel {
 public:
  SchemeModel() { reset(); }
  ~SchemeModel() { reset(); }

  txm::model::Expression* lin(Terms terms) {
    txm::model::expressions().push_back(
        linear_expression(static_cast<int>(txm::model::expressions().size()) + 1, terms));
    return &txm::model::expressions().back();
  }
  // An array of the main unit with bounds 1:extent in every dimension.
  txm::model::Var* array(const std::string& name, int rank, int extent = 100) {
    txm::model::Var v;
    v.id = static_cast<int>(txm::model::vars().size()) + 1;
    v.assoc_group = v.id;
    v.name = name;
    v.routine = 1;
    v.rank = rank;
    for (int d = 0; d < rank; ++d) {
      v.low.push_back(lin({{1, ""}}));
      v.hi.push_back(lin({{extent, ""}}));
    }
    txm::model::vars().push_back(v);
    return &txm::model::vars().back();
  }
  txm::expert::schemes::GraphNode* node(txm::model::Var* v, int dim) {
    txm::expert::schemes::GraphNode n;
    n.id = static_cast<int>(txm::expert::schemes::array_graph().nodes.size());
    n.var = v;
    n.dim = dim;
    txm::expert::schemes::array_graph().nodes.push_back(n);
    txm::expert::schemes::array_graph().arc_lists.emplace_back();
    return &txm::expert::schemes::array_graph().nodes.back();
  }
  // The arc held once in the list of each end, as the graph holds it.
  void arc(txm::expert::schemes::GraphNode* a, txm::expert::schemes::GraphNode* b, float weight,
           txm::model::Expression* ea = nullptr, txm::model::Expression* eb = nullptr) {
    txm::expert::schemes::GraphArc r;
    r.a = a;
    r.b = b;
    r.weight = weight;
    r.expr_1 = {ea ? ea : lin({{1, "I"}})};
    r.expr_2 = {eb ? eb : r.expr_1.front()};
    txm::expert::schemes::array_graph().arc_lists[static_cast<size_t>(a->id)].push_back(r);
    txm::expert::schemes::array_graph().arc_lists[static_cast<size_t>(b->id)].push_back(r);
  }
  // The main program unit with one empty list of versions.
  void main_unit() {
    txm::model::Routine r;
    r.id = 1;
    txm::model::routines().push_back(r);
    txm::model::main_routine() = 0;
    txm::expert::schemes::size_versions(1);
  }

 private:
  static void reset() {
    txm::model::tests::fresh_run_state();
    txm::expert::schemes::versions().clear();
    txm::expert::schemes::last_grouping() = {};
  }
};

}  // namespace txm::expert::schemes::tests
