#include "visualizer/shell/tree_ctrl_ex.h"

namespace txm::visualizer {

CTreeCtrlEx::CTreeCtrlEx(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE | wxBORDER_SUNKEN) {
  SetIndent(4);
  Bind(wxEVT_LEFT_DOWN, &CTreeCtrlEx::OnLeftDown, this);
  Bind(wxEVT_RIGHT_DOWN, &CTreeCtrlEx::OnRightDown, this);
  Bind(wxEVT_KEY_DOWN, &CTreeCtrlEx::OnKeyDown, this);
}

std::vector<wxTreeItemId> CTreeCtrlEx::PreOrder() const {
  std::vector<wxTreeItemId> out;
  const wxTreeItemId root = GetRootItem();
  if (!root.IsOk()) return out;
  std::vector<wxTreeItemId> stack{root};
  while (!stack.empty()) {
    const wxTreeItemId item = stack.back();
    stack.pop_back();
    out.push_back(item);
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

std::vector<wxTreeItemId> CTreeCtrlEx::SelectedInOrder() const {
  std::vector<wxTreeItemId> out;
  for (const auto& item : PreOrder())
    if (IsSelected(item)) out.push_back(item);
  return out;
}

int CTreeCtrlEx::GetSelectedCount() const { return static_cast<int>(SelectedInOrder().size()); }

wxTreeItemId CTreeCtrlEx::GetFirstSelectedItem() const {
  const auto s = SelectedInOrder();
  return s.empty() ? wxTreeItemId() : s.front();
}

wxTreeItemId CTreeCtrlEx::GetNextSelectedItem(const wxTreeItemId& item) const {
  if (!item.IsOk()) return wxTreeItemId();
  bool past = false;
  for (const auto& i : PreOrder()) {
    if (past && IsSelected(i)) return i;
    if (i == item) past = true;
  }
  return wxTreeItemId();
}

void CTreeCtrlEx::set_focus_item(const wxTreeItemId& item) {
  focused_ = item;
  if (item.IsOk()) SetFocusedItem(item);
}

void CTreeCtrlEx::notify_selection() {
  wxTreeEvent e(wxEVT_TREE_SEL_CHANGED, this, focused_);
  ProcessWindowEvent(e);
}

void CTreeCtrlEx::SelectItems(const wxTreeItemId& from, const wxTreeItemId& to) {
  if (!from.IsOk() && !to.IsOk()) {
    UnselectAll();
    focused_ = wxTreeItemId();
    return;
  }
  if (!from.IsOk() || !to.IsOk()) return;
  bool inside = false;
  for (const auto& i : PreOrder()) {
    const bool edge = i == from || i == to;
    if (edge && !inside) {
      inside = true;
      SelectItem(i, true);
      if (from == to) inside = false;
      continue;
    }
    SelectItem(i, inside);
    if (edge) inside = false;
  }
  set_focus_item(to);
}

void CTreeCtrlEx::SelectMultiple(const wxTreeItemId& clicked, bool shift, bool ctrl) {
  const wxTreeItemId f = focused_;
  if (f.IsOk() && shift) {
    SelectItems(f, clicked);
  } else if (f.IsOk() && ctrl) {
    const bool f_selected = IsSelected(f);
    const bool c_selected = IsSelected(clicked);
    set_focus_item(clicked);
    SelectItem(f, f_selected);
    SelectItem(clicked, !c_selected);
  } else {
    SelectItems(wxTreeItemId(), wxTreeItemId());
    set_focus_item(clicked);
    SelectItem(clicked, true);
  }
  notify_selection();
}

void CTreeCtrlEx::SetItemSelected(const wxTreeItemId& item, bool select, bool make_focused) {
  if (!item.IsOk()) return;
  if (select) {
    if (make_focused) set_focus_item(item);
    SelectItem(item, true);
  } else {
    SelectItem(item, false);
    if (item == focused_) set_focus_item(GetFirstSelectedItem());
  }
}

void CTreeCtrlEx::OnLeftDown(wxMouseEvent& e) {
  int flags = 0;
  const wxTreeItemId item = HitTest(e.GetPosition(), flags);
  if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMBUTTON)) {
    e.Skip();
    return;
  }
  SetFocus();
  if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMINDENT))) {
    SelectMultiple(item, e.ShiftDown(), e.ControlDown());
  } else {
    SelectItems(wxTreeItemId(), wxTreeItemId());
    notify_selection();
  }
  // GTK's own handling would change the selection again.
}

void CTreeCtrlEx::OnRightDown(wxMouseEvent& e) {
  int flags = 0;
  const wxTreeItemId item = HitTest(e.GetPosition(), flags);
  SetFocus();
  if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMINDENT))) {
    if (IsSelected(item))
      SetItemSelected(item, true, true);
    else
      SelectMultiple(item, false, false);
  } else {
    SelectItems(wxTreeItemId(), wxTreeItemId());
  }
  notify_selection();
  // The context menu follows on the button's release.
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(e.GetPosition()));
  menu.SetEventObject(this);
  ProcessWindowEvent(menu);
}

void CTreeCtrlEx::OnKeyDown(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  if (key != WXK_UP && key != WXK_DOWN) {
    e.Skip();
    return;
  }
  if (e.ShiftDown()) {
    if (!focused_.IsOk()) return;
    const wxTreeItemId next = key == WXK_UP ? GetPrevVisible(focused_) : GetNextVisible(focused_);
    if (!next.IsOk()) return;
    const bool was_selected = IsSelected(next);
    const wxTreeItemId before = focused_;
    set_focus_item(next);
    SelectItem(next, true);
    if (was_selected) SelectItem(before, false);
    notify_selection();
    return;
  }
  if (focused_.IsOk()) SelectItems(focused_, focused_);
  e.Skip();
}

}  // namespace txm::visualizer
