#include <gtest/gtest.h>

#include "visualizer/models/tree_model.h"

using namespace txm::vismodels;

namespace {

// root: A, B (children B1, B2, collapsed), C
struct Tree {
  TreeModel t;
  int root, a, b, b1, b2, c;
  Tree() {
    root = t.InsertItem("root", 0);
    a = t.InsertItem("A", 1, root);
    b = t.InsertItem("B", 2, root);
    b1 = t.InsertItem("B1", 3, b);
    b2 = t.InsertItem("B2", 4, b);
    c = t.InsertItem("C", 5, root);
    t.SetExpanded(b, false);
  }
  std::vector<int> selected() const {
    std::vector<int> out;
    for (int i = t.GetFirstSelectedItem(); i != TreeModel::none; i = t.GetNextSelectedItem(i)) out.push_back(i);
    return out;
  }
};

TEST(TreeModel, ClicksAndRanges) {
  Tree x;
  x.t.OnLButtonDown(TreeModel::Hit::item, x.a, false, false);
  // Shift+click over a collapsed sibling takes its hidden children too.
  x.t.OnLButtonDown(TreeModel::Hit::item, x.c, true, false);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.a, x.b, x.b1, x.b2, x.c}));
  EXPECT_EQ(x.t.GetFocused(), x.c);
  // Ctrl+click on a selected item deselects it and focuses it.
  x.t.OnLButtonDown(TreeModel::Hit::item, x.b, false, true);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.a, x.b1, x.b2, x.c}));
  EXPECT_EQ(x.t.GetFocused(), x.b);
  // The expand button only expands.
  x.t.OnLButtonDown(TreeModel::Hit::button, x.b, false, false);
  EXPECT_EQ(x.t.GetSelectedCount(), 4);
  x.t.OnLButtonDown(TreeModel::Hit::nowhere, TreeModel::none, false, false);
  EXPECT_EQ(x.t.GetSelectedCount(), 0);
  EXPECT_EQ(x.t.GetFocused(), TreeModel::none);
  x.t.OnLButtonDown(TreeModel::Hit::item, x.root, false, false);
  EXPECT_EQ(x.t.GetFirstSelectedItem(), x.root);
}

TEST(TreeModel, RightClickAndShiftArrows) {
  Tree x;
  x.t.SetExpanded(x.b, true);
  x.t.OnLButtonDown(TreeModel::Hit::item, x.a, false, false);
  x.t.OnKeyUpDown(false, true);
  x.t.OnKeyUpDown(false, true);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.a, x.b, x.b1}));
  x.t.OnKeyUpDown(true, true);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.a, x.b}));
  // A right click on a selected item keeps the selection; on another, it alone.
  x.t.OnRButtonDown(TreeModel::Hit::item, x.a);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.a, x.b}));
  EXPECT_EQ(x.t.GetFocused(), x.a);
  x.t.OnRButtonDown(TreeModel::Hit::item, x.c);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.c}));
  x.t.OnKeyUpDown(true, false);
  EXPECT_EQ(x.selected(), (std::vector<int>{x.b2}));
  x.t.OnRButtonDown(TreeModel::Hit::nowhere, TreeModel::none);
  EXPECT_EQ(x.t.GetSelectedCount(), 0);
  x.t.SelectItems(x.c, x.a);
  EXPECT_EQ(x.t.GetSelectedCount(), 5);
  EXPECT_EQ(x.t.GetFocused(), x.a);
}

}  // namespace
