// A tree control without its window, with several selected items: each
// node holds its text, its record index and its selected state; the
// focused item is the caret and the anchor of ranges. Every walk goes in
// pre-order from the root, through collapsed items too.
#pragma once

#include <string>
#include <vector>

namespace txm::vismodels {

struct TreeNode {
  std::string text;
  int data = 0;  // record index of the program-unit reader, 0 for none
  int parent = -1;
  std::vector<int> children;
  bool selected = false;
  bool expanded = true;
  bool removed = false;
};

class TreeModel {
 public:
  static constexpr int none = -1;

  void Clear();
  // Appended after the item's last child; parent none makes a root.
  int InsertItem(const std::string& text, int data, int parent = none);
  void DeleteItem(int item);
  bool empty() const { return roots_.empty(); }
  const TreeNode& node(int item) const { return nodes_[static_cast<size_t>(item)]; }
  void SetExpanded(int item, bool expanded);
  void SetItemData(int item, int data) {
    if (valid(item)) at(item).data = data;
  }
  const std::vector<int>& roots() const { return roots_; }
  std::vector<int> PreOrder() const;
  int GetParent(int item) const { return valid(item) ? node(item).parent : none; }
  int GetFocused() const { return focused_; }

  int GetSelectedCount() const;
  int GetFirstSelectedItem() const;
  int GetNextSelectedItem(int item) const;
  // Exactly the items from one to the other in pre-order; to is focused.
  // Two nones clear the selection and the focus.
  void SelectItems(int from, int to);
  void SetItemSelected(int item, bool select, bool make_focused);
  // A click on an item with the modifier keys.
  void SelectMultiple(int item, bool shift, bool ctrl);

  enum class Hit { item, button, nowhere };
  void OnLButtonDown(Hit hit, int item, bool shift, bool ctrl);
  void OnRButtonDown(Hit hit, int item);
  // Up (true) or Down with or without Shift.
  void OnKeyUpDown(bool up, bool shift);

 private:
  bool valid(int item) const { return item >= 0 && item < static_cast<int>(nodes_.size()) && !node(item).removed; }
  std::vector<int> visible() const;
  TreeNode& at(int item) { return nodes_[static_cast<size_t>(item)]; }

  std::vector<TreeNode> nodes_;
  std::vector<int> roots_;
  int focused_ = none;
};

}  // namespace txm::vismodels
