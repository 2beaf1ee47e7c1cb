// A tree with several selected items: the selection is the items' selected
// state, walked in pre-order (collapsed items too); the focused item is
// the caret and the anchor of Shift ranges. The click rules are our own,
// GTK's are not the program's.
#pragma once

#include <vector>

#include <wx/treectrl.h>

namespace txm::visualizer {

class CTreeCtrlEx : public wxTreeCtrl {
 public:
  CTreeCtrlEx(wxWindow* parent, int id);

  // Pre-order from the root, hidden and collapsed items included.
  std::vector<wxTreeItemId> PreOrder() const;
  int GetSelectedCount() const;
  wxTreeItemId GetFirstSelectedItem() const;
  wxTreeItemId GetNextSelectedItem(const wxTreeItemId& item) const;
  std::vector<wxTreeItemId> SelectedInOrder() const;
  // Exactly the items between the two, both included; the focus becomes to.
  // Two null items clear the selection.
  void SelectItems(const wxTreeItemId& from, const wxTreeItemId& to);
  // The click rule: Shift ranges from the focused item, Ctrl toggles, a
  // plain click selects only the clicked item.
  void SelectMultiple(const wxTreeItemId& clicked, bool shift, bool ctrl);
  void SetItemSelected(const wxTreeItemId& item, bool select, bool make_focused);
  wxTreeItemId Focused() const { return focused_; }

 private:
  void OnLeftDown(wxMouseEvent& e);
  void OnRightDown(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void set_focus_item(const wxTreeItemId& item);
  void notify_selection();

  wxTreeItemId focused_;
};

}  // namespace txm::visualizer
