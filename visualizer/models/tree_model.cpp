/*
 * Holds a tree as one flat vector of nodes, with selection flags in the nodes and a single focused
 * item beside them. An item's id is its index in that vector, so a deleted node is marked and
 * unlinked rather than erased, and the other ids stay good until Clear. Selection queries and
 * ranges follow the pre-order of the whole tree, collapsed parts included, while the arrow keys
 * move over visible items only. Mouse and key handlers share SelectItems and SelectMultiple, which
 * also move the focus.
 */
#include "visualizer/models/tree_model.h"

#include <algorithm>

#include "visualizer/core/messages.h"

namespace txm::vismodels {

void TreeModel::Clear() {
  nodes_.clear();
  roots_.clear();
  focused_ = none;
}

int TreeModel::InsertItem(const std::string& text, int data, int parent) {
  TreeNode n;
  n.text = text;
  n.data = data;
  // An invalid parent makes the item a root instead of failing.
  n.parent = valid(parent) ? parent : none;
  nodes_.push_back(n);
  const int id = static_cast<int>(nodes_.size()) - 1;
  if (n.parent == none)
    roots_.push_back(id);
  else
    at(n.parent).children.push_back(id);
  return id;
}

void TreeModel::DeleteItem(int item) {
  if (!valid(item)) return;
  for (int c : node(item).children) DeleteItem(c);
  std::vector<int>& siblings = node(item).parent == none ? roots_ : at(node(item).parent).children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  at(item).removed = true;
  at(item).selected = false;
  if (focused_ == item) focused_ = none;
}

void TreeModel::SetExpanded(int item, bool expanded) {
  if (valid(item)) at(item).expanded = expanded;
}

std::vector<int> TreeModel::PreOrder() const {
  std::vector<int> out;
  // Items go onto the stack in reverse so that the first sibling is popped first, and its children
  // come out before the next sibling.
  std::vector<int> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    out.push_back(i);
    const std::vector<int>& ch = node(i).children;
    stack.insert(stack.end(), ch.rbegin(), ch.rend());
  }
  return out;
}

std::vector<int> TreeModel::visible() const {
  std::vector<int> out;
  for (int i : PreOrder()) {
    bool shown = true;
    // One collapsed ancestor at any level hides the item.
    for (int p = node(i).parent; p != none; p = node(p).parent) shown = shown && node(p).expanded;
    if (shown) out.push_back(i);
  }
  return out;
}

int TreeModel::GetSelectedCount() const {
  int n = 0;
  for (int i : PreOrder()) n += node(i).selected ? 1 : 0;
  return n;
}

int TreeModel::GetFirstSelectedItem() const {
  for (int i : PreOrder())
    if (node(i).selected) return i;
  return none;
}

int TreeModel::GetNextSelectedItem(int item) const {
  if (!VIS_CHECK(valid(item))) return none;
  std::vector<int> order = PreOrder();
  auto it = std::find(order.begin(), order.end(), item);
  for (++it; it < order.end(); ++it)
    if (node(*it).selected) return *it;
  return none;
}

void TreeModel::SelectItems(int from, int to) {
  if (from == none && to == none) {
    for (TreeNode& n : nodes_) n.selected = false;
    focused_ = none;
    return;
  }
  if (!VIS_CHECK(valid(from) && valid(to))) return;
  // The range works in either direction: whichever end comes first in pre-order opens it and the
  // other closes it. In A, B, C, D, from C to B selects B and C and deselects A and D. When both
  // ends are the same item the range never opens beyond it.
  bool inside = false;
  for (int i : PreOrder()) {
    const bool end = i == from || i == to;
    if (end && !inside) {
      at(i).selected = true;
      inside = from != to;
      continue;
    }
    at(i).selected = inside || end;
    if (end) inside = false;
  }
  focused_ = to;
}

void TreeModel::SetItemSelected(int item, bool select, bool make_focused) {
  if (!VIS_CHECK(valid(item))) return;
  if (select) {
    if (make_focused) focused_ = item;
    at(item).selected = true;
    return;
  }
  at(item).selected = false;
  // The flag is already cleared here, so the focus goes to another selected item, or to none.
  if (focused_ == item) focused_ = GetFirstSelectedItem();
}

void TreeModel::SelectMultiple(int item, bool shift, bool ctrl) {
  if (!valid(item)) return;
  const int f = focused_;
  // Shift is tested before Ctrl, and both need a focused item; without one the click acts as a
  // plain click. The range moves the focus to the clicked item, so the next Shift+click starts
  // there.
  if (f != none && shift) {
    SelectItems(f, item);
    return;
  }
  if (f != none && ctrl) {
    const bool f_was = node(f).selected;
    const bool item_was = node(item).selected;
    focused_ = item;
    // The order matters when the focused item itself is clicked: the toggle comes last and wins.
    at(f).selected = f_was;
    at(item).selected = !item_was;
    return;
  }
  SelectItems(none, none);
  focused_ = item;
  at(item).selected = true;
}

void TreeModel::OnLButtonDown(Hit hit, int item, bool shift, bool ctrl) {
  if (hit == Hit::button) {
    SetExpanded(item, !node(item).expanded);
    return;
  }
  if (hit == Hit::item && valid(item)) {
    SelectMultiple(item, shift, ctrl);
    return;
  }
  SelectItems(none, none);
}

void TreeModel::OnRButtonDown(Hit hit, int item) {
  if (hit != Hit::item || !valid(item)) {
    SelectItems(none, none);
    return;
  }
  if (node(item).selected)
    SetItemSelected(item, true, true);
  else
    SelectMultiple(item, false, false);
}

void TreeModel::OnKeyUpDown(bool up, bool shift) {
  std::vector<int> vis = visible();
  auto it = std::find(vis.begin(), vis.end(), focused_);
  if (!shift) {
    // The selection shrinks to the focused item; the focus then moves.
    if (focused_ != none) {
      // Clearing the selection also resets the focus, so it is saved first.
      const int f = focused_;
      SelectItems(none, none);
      focused_ = f;
      at(f).selected = true;
    }
    int next = none;
    // With no visible focused item, either arrow goes to the first visible one.
    if (it == vis.end()) {
      if (!vis.empty()) next = vis.front();
    } else if (up && it != vis.begin()) {
      next = *(it - 1);
    } else if (!up && it + 1 != vis.end()) {
      next = *(it + 1);
    }
    if (next != none) SelectMultiple(next, false, false);
    return;
  }
  if (it == vis.end()) return;
  int next = none;
  if (up && it != vis.begin()) next = *(it - 1);
  if (!up && it + 1 != vis.end()) next = *(it + 1);
  if (next == none) return;
  const int previous = focused_;
  // Moving onto a selected item shrinks the selection by dropping the one just left; moving onto
  // an unselected one extends it. With A, B, B1 selected and B1 focused, up leaves A and B.
  const bool was_selected = node(next).selected;
  focused_ = next;
  at(next).selected = true;
  if (was_selected) at(previous).selected = false;
}

}  // namespace txm::vismodels
