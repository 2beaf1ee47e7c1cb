// A tree window that draws a multi-selection tree model: the clicks and the
// Up/Down keys go to the model, which holds the selection and the focused
// item, and the window then shows the model's selection. GTK's own
// selection rules are not the program's.
#pragma once

#include <vector>

#include <wx/treectrl.h>

#include "visualizer/models/tree_model.h"

namespace txm::visualizer {

class CTreeCtrlEx : public wxTreeCtrl {
 public:
  CTreeCtrlEx(wxWindow* parent, int id, vismodels::TreeModel& model);

  vismodels::TreeModel& model() { return model_; }
  // The window made again from the model.
  void ShowModel();
  // The model's item of a window item, TreeModel::none for none.
  int ModelItem(const wxTreeItemId& id) const;
  wxTreeItemId WindowItem(int item) const;
  // A click on a model item, as the left button gives it.
  void Click(int item, bool shift, bool ctrl);

 private:
  void OnLeftDown(wxMouseEvent& e);
  void OnRightDown(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  vismodels::TreeModel::Hit hit_of(const wxPoint& p, int& item);
  // The window's selection and focus as the model has them; a selection
  // change is reported.
  void show_selection();

  vismodels::TreeModel& model_;
  std::vector<wxTreeItemId> items_;  // by model item
};

}  // namespace txm::visualizer
