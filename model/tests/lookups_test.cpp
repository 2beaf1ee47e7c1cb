// Look-ups of the model: searches of a loop tree, positions in vars.
#include <gtest/gtest.h>

#include <vector>

#include "model/globals.h"
#include "model/id_index.h"
#include "model/units.h"
#include "model/tests/model_test.h"

namespace txm::model::tests {
namespace {

// A unit's tree: the root (operators 1, 2 on lines 1, 2) holds a loop on
// line 10 (operators 100, 101 on lines 10, 11) with a child on line 12
// (operator 102), then a loop on line 11 (operator 103): line 11 stands in
// two loops, as a merged call's copy does.
class TreeSearch : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Routine& u = routines().emplace_back();
    u.id = 1, u.file = 7;
    root = loop(0, {1, 2}, {1, 2}, nullptr);
    outer = loop(10, {100, 101}, {10, 11}, root);
    inner = loop(12, {102}, {12}, outer);
    second = loop(11, {103}, {11}, root);
    u.root = root;
  }
  Loop* loop(int line, std::vector<int> opers, std::vector<int> lines, Loop* parent) {
    Loop& l = loops().emplace_back();
    l.id = static_cast<int>(loops().size());
    l.line = line, l.routine = 1, l.parent = parent;
    l.oper_ids = std::move(opers), l.oper_lines = std::move(lines);
    if (parent) parent->children.push_back(&l);
    return &l;
  }
  Loop* root = nullptr;
  Loop* outer = nullptr;
  Loop* inner = nullptr;
  Loop* second = nullptr;
};

TEST_F(TreeSearch, AParentBeforeItsChildrenTheFirstChildFirst) {
  const Loop* r = root;
  EXPECT_EQ(find_oper_in_tree(r, 102), inner);
  EXPECT_EQ(find_oper_in_tree(r, 103), second);
  EXPECT_EQ(find_oper_in_tree(r, 2), root);
  EXPECT_EQ(find_oper_in_tree(outer, 103), nullptr);  // outside the subtree
  EXPECT_EQ(find_oper_in_tree(r, 999), nullptr);
  EXPECT_EQ(find_oper_in_tree(nullptr, 1), nullptr);

  EXPECT_EQ(find_oper_line_in_tree(r, 11), outer);  // before the later loop of the line
  EXPECT_EQ(find_oper_line_in_tree(second, 11), second);
  EXPECT_EQ(find_oper_line_in_tree(r, 12), inner);
  EXPECT_EQ(find_oper_line_in_tree(r, 13), nullptr);
  Loop* changeable = find_oper_line_in_tree(root, 12);
  EXPECT_EQ(changeable, inner);

  EXPECT_EQ(find_loop_in_tree(r, 7, 12), inner);  // by the header's line and file
  EXPECT_EQ(find_loop_in_tree(r, 7, 11), second);
  EXPECT_EQ(find_loop_in_tree(r, 8, 12), nullptr);
  EXPECT_EQ(routine_of_tree(inner), &routines()[0]);
}

using VarPositions = ModelTest;

TEST_F(VarPositions, FoundAgainAfterTheListIsRefilled) {
  for (int id : {1, 2, 3}) vars().emplace_back(id);
  EXPECT_EQ(var_index(&vars()[2]), 2);
  EXPECT_EQ(var_index(&vars()[0]), 0);
  Var outside(9);
  EXPECT_EQ(var_index(&outside), -1);
  EXPECT_EQ(var_index(nullptr), -1);
  vars().clear();
  for (int id : {4, 5, 6, 7}) vars().emplace_back(id);
  for (size_t i = 0; i < vars().size(); ++i) EXPECT_EQ(var_index(&vars()[i]), static_cast<int>(i));
  vars().emplace_back(8);
  EXPECT_EQ(var_index(&vars().back()), 4);
}

}  // namespace
}  // namespace txm::model::tests
