// The dialog windows over their models: each shows the model's fields,
// hands the user's changes to it and ends with OK or Cancel as the model's
// OnOK and OnCancel.
#pragma once

#include <wx/dialog.h>
#include <wx/propdlg.h>

#include "visualizer/core/read_param_expert.h"
#include "visualizer/models/characteristics_sheet.h"
#include "visualizer/models/var_columns_dialog.h"
#include "visualizer/models/version_dialogs.h"

class wxCheckBox;
class wxComboBox;
class wxListBox;
class wxRadioBox;
class wxTextCtrl;

namespace txm::visualizer {

// "Set variable's characteristics".
class VarColumnsDialog : public wxDialog {
 public:
  VarColumnsDialog(wxWindow* parent, vismodels::CVarColumns& model, bool expert_done);
  bool TransferDataFromWindow() override;

 private:
  vismodels::CVarColumns& model_;
  wxCheckBox* boxes_[10] = {};
};

// "Generator" and "Set decisions characteristics": a version from a combo
// box with an edit field; the second also shows its units.
class SchemeDialog : public wxDialog {
 public:
  SchemeDialog(wxWindow* parent, const char* title, vismodels::SchemeChoice& model, viscore::CReadParamExpert& versions,
               const std::string* units);
  bool TransferDataFromWindow() override;

 private:
  vismodels::SchemeChoice& model_;
  wxComboBox* combo_ = nullptr;
};

// "Set loop's or PU's characteristics": the General page.
class CharacteristicsSheetDialog : public wxPropertySheetDialog {
 public:
  CharacteristicsSheetDialog(wxWindow* parent, vismodels::CCharacteristicsPropSheet& model, bool expert_done);
  bool TransferDataFromWindow() override;

 private:
  vismodels::CCharacteristicsPropSheet& model_;
  wxRadioBox* mode_ = nullptr;
  wxCheckBox* accumulation_ = nullptr;
  wxCheckBox* mcs_ = nullptr;
  wxTextCtrl* depth_ = nullptr;
  wxCheckBox* flags_[vismodels::column_flag_count] = {};
  // The Versions page, there once the expert has run.
  void add_versions_page();
  void show_versions();
  wxComboBox *task_ = nullptr, *machine_ = nullptr, *scheme_ = nullptr, *grid_ = nullptr;
  wxListBox* versions_ = nullptr;
};

}  // namespace txm::visualizer
