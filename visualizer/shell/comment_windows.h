// The two modeless dialogs the list bar opens on a selected row: "Save
// user special comment in data base" and "Read and write variables".
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

#include "visualizer/models/usage_variables_dialog.h"
#include "visualizer/models/user_comment_dialog.h"

class wxComboBox;
class wxTextCtrl;

namespace txm::visualizer {

class UserCommentWindow : public wxDialog {
 public:
  UserCommentWindow(wxWindow* parent, vismodels::CUserComment& model);
  // The fields into the model, then its save; true when saved.
  bool Save();
  wxComboBox* comment() const { return comment_; }
  wxComboBox* variable() const { return variable_; }
  wxComboBox* reduction() const { return reduction_; }

 private:
  void show_model();
  vismodels::CUserComment& model_;
  wxComboBox *comment_, *variable_, *reduction_, *loc_array_;
  wxTextCtrl *loc_number_, *iteration_number_;
};

// step(read_side) gives the place to open or the message to show.
class UsageVariablesWindow : public wxDialog {
 public:
  UsageVariablesWindow(wxWindow* parent, vismodels::CUsageVariables& model,
                       std::function<void(bool read_side)> step);

 private:
  vismodels::CUsageVariables& model_;
};

}  // namespace txm::visualizer
