// The bar at the bottom of the main frame: it draws the list bar's model,
// one report list per tab (a list of the list table) on a notebook with
// tabs at the bottom.
// The tabs are drawn by wx, not by GTK's notebook: that one draws a tab just
// added before it has laid it out whenever the window is painted at once
// (the pane manager does so), with a warning on standard error.
#pragma once

#include <string>

#include <wx/listctrl.h>
#include <wx/aui/auibook.h>
#include <wx/panel.h>

#include "visualizer/models/list_bar.h"

namespace txm::visualizer {

class CListBar : public wxPanel {
 public:
  CListBar(wxWindow* parent, vismodels::CListBar& model);

  // The window made again from the model's tabs and lists.
  void ShowTabs();
  int GetTabCount() const { return static_cast<int>(notebook_->GetPageCount()); }
  wxBookCtrlBase* book() const { return notebook_; }
  int CurrentTab() const { return notebook_->GetSelection(); }
  char GetTabLetter(int index) const;
  wxListCtrl* GetTabList(int index) const;
  // The model's focused tab and selected rows as the window shows them.
  void TakeSelection();
  // The column under x (client coordinates of the list), -1 past the last;
  // GTK's lists do not tell the column of a hit.
  static int ColumnAt(wxListCtrl* list, int x);

 private:
  void OnPageChanged(wxBookCtrlEvent& e);

  vismodels::CListBar& model_;
  wxAuiNotebook* notebook_;
  bool syncing_ = false;
};

}  // namespace txm::visualizer
