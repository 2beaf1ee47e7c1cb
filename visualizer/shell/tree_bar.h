// The bar at the left of the main frame: it draws the tree bar's model,
// the Project tree ('R'), the program-units tree ('P', "Files and PU") and
// the Calls tree ('C'), on a notebook with tabs at the bottom.
// The tabs are drawn by wx, not by GTK's notebook: that one draws a tab just
// added before it has laid it out whenever the window is painted at once
// (the pane manager does so), with a warning on standard error.
#pragma once

#include <string>

#include <wx/aui/auibook.h>
#include <wx/panel.h>

#include "visualizer/models/tree_bar.h"
#include "visualizer/shell/tree_ctrl_ex.h"

namespace txm::visualizer {

class CTreeBar : public wxPanel {
 public:
  CTreeBar(wxWindow* parent, vismodels::CTreeBar& model);

  vismodels::CTreeBar& model() { return model_; }
  CTreeCtrlEx* tree(char kind) const;
  // The model's tab of the kind added when missing and focused, its tree
  // drawn again.
  void ShowTab(char kind);
  char CurrentLetter() const { return model_.FocusedKind(); }
  CTreeCtrlEx* CurrentTree() const { return tree(CurrentLetter()); }
  int GetTabCount() const { return static_cast<int>(notebook_->GetPageCount()); }
  wxBookCtrlBase* book() const { return notebook_; }
  // Closes the focused tab in the model and the window; the tab count before.
  int CloseCurrentTab(std::string& caption);
  // The window follows the model's tabs (after RemoveTrees, say).
  void ShowTabs();

 private:
  void OnPageChanged(wxBookCtrlEvent& e);

  vismodels::CTreeBar& model_;
  wxAuiNotebook* notebook_;
  CTreeCtrlEx* calls_;
  CTreeCtrlEx* units_;
  CTreeCtrlEx* project_;
  bool syncing_ = false;
};

}  // namespace txm::visualizer
