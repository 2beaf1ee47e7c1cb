// Which array dimensions get nodes.
#include "expert/schemes/graph_nodes.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/schemes/tests/graph_test_model.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::expert::schemes;
using txm::model::Loop;

// Checks the rule twice on one loop tree: first through dim_used_in_loops for single dimensions,
// then through the nodes and messages that make_array_graph_nodes produces from it.
TEST(GraphNodes, DimensionsIndexedByAnEnclosingLoopsVariable) {
  txm::model::tests::fresh_run_state();
  txm::expert::schemes::tests::GraphModel m;
  auto add_var = [](const char* name, int rank) {
    txm::model::Var v;
    v.id = static_cast<int>(txm::model::vars().size()) + 1;
    v.name = name;
    v.routine = 1;
    v.rank = rank;
    txm::model::vars().push_back(v);
    // The caller keeps these pointers while more variables are added, so vars() must not move its
    // elements.
    return &txm::model::vars().back();
  };
  txm::model::Var* A = add_var("A", 2);
  txm::model::Var* B = add_var("B", 1);
  txm::model::Var* C = add_var("C", 2);
  txm::model::Var* R = add_var("R", 1);
  // R(J) would qualify by its index; the reduction mark excludes the array as a whole, so its
  // message names no dimension.
  R->reduction = 1;
  add_var("TXM_XP_TEMP", 1);  // the template: never a node
  // root: C(I, 1) outside any loop; do I: B(K); do J: A(I, J), C(1, J) with
  // two indexes of C only, R(J).
  Loop root, li, lj;
  li.var_name = "I";
  lj.var_name = "J";
  li.parent = &root;
  lj.parent = &li;
  root.children = {&li};
  li.children = {&lj};
  auto* i = m.lin({{1, "I"}});
  auto* j = m.lin({{1, "J"}});
  auto* k = m.lin({{1, "K"}});
  auto* one = m.lin({{1, ""}});
  root.var_access.push_back(txm::expert::schemes::tests::GraphModel::access(C, 'R', {i, one}));
  // K is the variable of no loop here, so being inside a loop is not enough.
  li.var_access.push_back(txm::expert::schemes::tests::GraphModel::access(B, 'R', {k}));
  lj.var_access.push_back(txm::expert::schemes::tests::GraphModel::access(A, 'W', {i, j}));
  lj.var_access.push_back(txm::expert::schemes::tests::GraphModel::access(C, 'R', {one, j}));
  lj.var_access.push_back(txm::expert::schemes::tests::GraphModel::access(R, 'R', {j}));

  struct Case {
    const txm::model::Var* var;
    int dim;
    bool used;
  };
  const Case cases[] = {{A, 0, true}, {A, 1, true}, {B, 0, false}, {C, 0, false}, {C, 1, true}};
  for (const Case& c : cases) EXPECT_EQ(dim_used_in_loops(&root, c.var, c.dim, &root), c.used) << c.var->name << c.dim;

  testing::internal::CaptureStdout();
  make_array_graph_nodes(&root);
  std::string out = testing::internal::GetCapturedStdout();
  std::string nodes;
  for (const GraphNode& n : array_graph().nodes) nodes += n.var->name + std::to_string(n.dim) + " ";
  // C keeps its second dimension while losing its first: nodes are decided per dimension, and
  // follow the order of the variables.
  EXPECT_EQ(nodes, "A0 A1 C1 ");
  EXPECT_EQ(out,
            "XP: Make array graph nodes - don't add array 1.B dim 0 because not using in loops\n"
            "XP: Make array graph nodes - don't add array 1.C dim 0 because not using in loops\n"
            "XP: Make array graph nodes - don't add array 1.R because it is using in reduction\n");
  txm::model::tests::fresh_run_state();
}

}  // namespace
