/*
 * Passes mouse and key input to the tree model, then copies the model's selection and focus back
 * into the window. ShowModel has to run first: it builds the window items and fills items_, which
 * maps a model index to its window item, while ModelItemData on each item gives the way back.
 * Selection clicks and Up/Down are handled without Skip, so the native control does not also apply
 * its own selection. Expanding runs the other way: the control does it, and its events write the
 * new state into the model.
 */
#include "visualizer/shell/tree_ctrl_ex.h"

#include "visualizer/shell/bar_sizes.h"
#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

namespace {

class ModelItemData : public wxTreeItemData {
 public:
  explicit ModelItemData(int item) : item(item) {}
  int item;
};

}  // namespace

CTreeCtrlEx::CTreeCtrlEx(wxWindow* parent, int id, vismodels::TreeModel& model)
    : wxTreeCtrl(parent, id, wxDefaultPosition, bar_page_min_size(),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE | wxTR_HIDE_ROOT | wxBORDER_SUNKEN),
      model_(model) {
  SetIndent(4);
  Bind(wxEVT_LEFT_DOWN, &CTreeCtrlEx::OnLeftDown, this);
  Bind(wxEVT_RIGHT_DOWN, &CTreeCtrlEx::OnRightDown, this);
  Bind(wxEVT_KEY_DOWN, &CTreeCtrlEx::OnKeyDown, this);
  Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) { model_.SetExpanded(ModelItem(e.GetItem()), true); });
  Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) { model_.SetExpanded(ModelItem(e.GetItem()), false); });
}

// The model's roots hang under one hidden root of the window, so a model
// may have several.
void CTreeCtrlEx::ShowModel() {
  DeleteAllItems();
  items_.clear();
  const wxTreeItemId hidden = AddRoot("");
  // Parents have to come before their children here, because WindowItem(node.parent) reads a slot
  // filled on an earlier pass.
  for (int item : model_.PreOrder()) {
    // Indexes need not arrive in rising order: if item 5 comes first, the size becomes 6 and slots
    // 0 to 4 hold invalid ids until filled.
    if (static_cast<size_t>(item) >= items_.size()) items_.resize(static_cast<size_t>(item) + 1);
    const auto& node = model_.node(item);
    const wxTreeItemId parent = node.parent == vismodels::TreeModel::none ? hidden : WindowItem(node.parent);
    // The tree owns the ModelItemData and deletes it along with the item.
    items_[static_cast<size_t>(item)] =
        AppendItem(parent, wxString::FromUTF8(display_utf8(node.text)), -1, -1, new ModelItemData(item));
  }
  // Expanding waits for a second pass, since an item has no children yet at the moment it is
  // appended.
  for (int item : model_.PreOrder())
    if (model_.node(item).expanded && ItemHasChildren(WindowItem(item))) Expand(WindowItem(item));
  show_selection();
}

int CTreeCtrlEx::ModelItem(const wxTreeItemId& id) const {
  if (!id.IsOk()) return vismodels::TreeModel::none;
  auto* d = dynamic_cast<ModelItemData*>(GetItemData(id));
  return d ? d->item : vismodels::TreeModel::none;
}

wxTreeItemId CTreeCtrlEx::WindowItem(int item) const {
  return item >= 0 && static_cast<size_t>(item) < items_.size() ? items_[static_cast<size_t>(item)] : wxTreeItemId();
}

void CTreeCtrlEx::show_selection() {
  for (int item : model_.PreOrder()) {
    const wxTreeItemId id = WindowItem(item);
    if (id.IsOk() && IsSelected(id) != model_.node(item).selected) SelectItem(id, model_.node(item).selected);
  }
  const wxTreeItemId focused = WindowItem(model_.GetFocused());
  if (focused.IsOk()) SetFocusedItem(focused);
  // Sent on each call, even if no item changed; with no focused item it carries an invalid id.
  wxTreeEvent e(wxEVT_TREE_SEL_CHANGED, this, focused);
  ProcessWindowEvent(e);
}

// item is set even when the answer is nowhere: a point to the right of a label can still yield
// that row's index.
vismodels::TreeModel::Hit CTreeCtrlEx::hit_of(const wxPoint& p, int& item) {
  int flags = 0;
  const wxTreeItemId id = HitTest(p, flags);
  item = ModelItem(id);
  if (item == vismodels::TreeModel::none) return vismodels::TreeModel::Hit::nowhere;
  if (flags & wxTREE_HITTEST_ONITEMBUTTON) return vismodels::TreeModel::Hit::button;
  if (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMINDENT))
    return vismodels::TreeModel::Hit::item;
  return vismodels::TreeModel::Hit::nowhere;
}

void CTreeCtrlEx::Click(int item, bool shift, bool ctrl) {
  model_.OnLButtonDown(vismodels::TreeModel::Hit::item, item, shift, ctrl);
  show_selection();
}

void CTreeCtrlEx::OnLeftDown(wxMouseEvent& e) {
  int item = 0;
  const auto hit = hit_of(e.GetPosition(), item);
  if (hit == vismodels::TreeModel::Hit::button) {
    e.Skip();  // only expands or collapses
    return;
  }
  SetFocus();
  model_.OnLButtonDown(hit, item, e.ShiftDown(), e.ControlDown());
  show_selection();
}

void CTreeCtrlEx::OnRightDown(wxMouseEvent& e) {
  int item = 0;
  const auto hit = hit_of(e.GetPosition(), item);
  SetFocus();
  model_.OnRButtonDown(hit, item);
  show_selection();
  // Sent after show_selection, so a menu handler finds the selection as this click left it. The
  // event takes screen coordinates, hence the conversion.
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
  model_.OnKeyUpDown(key == WXK_UP, e.ShiftDown());
  show_selection();
}

}  // namespace txm::visualizer
