/*
 * Each window fills its controls from a model in the constructor and writes them back in
 * TransferDataFromWindow, which wxDialog runs on OK, so most changes reach the model only then.
 * Two kinds of choice go to the model at once: a scheme picked from the combo box, and everything
 * done on the Versions page, which is redrawn from the model after a change. The models are held
 * by reference and have to outlive their windows.
 */
#include "visualizer/shell/dialogs.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

namespace {

// FromUTF8 gives an empty string when its input is not valid UTF-8, so model text passes through
// display_utf8 first.
wxString ui(const std::string& s) { return wxString::FromUTF8(display_utf8(s)); }

// Indexed by the model's column number. Columns 0 to 2 have no check box, which is why the loops
// below run from 3 to 9.
const char* const variable_columns[10] = {"", "", "", "Type", "Attribute", "Parameter number", "Common",
                                          "Variant and parameter's value", "Dependency", "Distribute"};

// In the order of GeneralPage::flags: the box labelled with entry f shows and sets flags[f], so
// the two have to be reordered together.
const char* const characteristic_columns[11] = {"Level number", "Sequential time", "Parallel time", "Speed up",
                                                "Communication time", "Parallel", "Tigtly sign", "Dependency",
                                                "Write variables", "Read variables", "Parameters"};

}  // namespace

VarColumnsDialog::VarColumnsDialog(wxWindow* parent, vismodels::CVarColumns& model, bool expert_done)
    : wxDialog(parent, 151, vismodels::CVarColumns::title()), model_(model) {
  // The model is prepared first, because the unit name, the checks and DistributeEnabled are read
  // from it below.
  model_.Show(expert_done);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Program units: " + ui(model_.GetPUName())), 0, wxALL, 6);
  for (int c = 3; c <= 9; ++c) {
    boxes_[c] = new wxCheckBox(this, wxID_ANY, variable_columns[c]);
    boxes_[c]->SetValue(model_.GetCheck(c));
    // Only Distribute can be greyed. A disabled box keeps the value just set, so OK hands that
    // same value back to the model.
    if (c == 9) boxes_[c]->Enable(model_.DistributeEnabled());
    sizer->Add(boxes_[c], 0, wxLEFT | wxRIGHT | wxTOP, 6);
  }
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
  SetSizerAndFit(sizer);
}

// OnOK comes after the SetCheck calls so that it sees the new checks. The result is always true,
// so OK always closes the dialog.
bool VarColumnsDialog::TransferDataFromWindow() {
  for (int c = 3; c <= 9; ++c) model_.SetCheck(c, boxes_[c]->GetValue());
  model_.OnOK();
  return true;
}

// With units null the two program unit controls are left out; the generator dialog is opened that
// way, the decisions dialog with units.
SchemeDialog::SchemeDialog(wxWindow* parent, const char* title, vismodels::SchemeChoice& model,
                           viscore::CReadParamExpert& versions, const std::string* units)
    : wxDialog(parent, wxID_ANY, title), model_(model) {
  model_.OnInitDialog(versions);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  if (units) {
    sizer->Add(new wxStaticText(this, 1133, "Program units"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    sizer->Add(new wxTextCtrl(this, 1134, ui(*units), wxDefaultPosition, wxSize(240, -1), wxTE_READONLY), 0,
               wxALL | wxEXPAND, 6);
  }
  sizer->Add(new wxStaticText(this, 1202, "Scheme"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
  combo_ = new wxComboBox(this, 1203, ui(model_.combo().text), wxDefaultPosition, wxSize(240, -1));
  for (const auto& e : model_.combo().entries) combo_->Append(ui(e.text));
  // A selection below 0 means no entry is chosen, and the text given to the constructor stays in
  // the field. SetSelection raises no wxEVT_COMBOBOX, so the model is not called back from here.
  if (model_.combo().selected >= 0) combo_->SetSelection(model_.combo().selected);
  combo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchangeScheme(e.GetSelection()); });
  sizer->Add(combo_, 0, wxALL | wxEXPAND, 6);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
  SetSizerAndFit(sizer);
}

bool SchemeDialog::TransferDataFromWindow() {
  // A picked entry has already gone to the model through OnSelchangeScheme. TypeScheme is called
  // only when the field differs from the model's text, and before OnOK, which then works on the
  // final choice.
  const std::string text = combo_->GetValue().utf8_string();
  if (text != model_.combo().text) model_.TypeScheme(text);
  model_.OnOK();
  return true;
}

CharacteristicsSheetDialog::CharacteristicsSheetDialog(wxWindow* parent, vismodels::CCharacteristicsPropSheet& model,
                                                       bool expert_done)
    : model_(model) {
  // The base was default-constructed, so the window exists only from here on; GetBookCtrl, the
  // parent of the pages, needs it. LayoutDialog comes last because it sizes the dialog to the
  // pages added.
  Create(parent, wxID_ANY, vismodels::CCharacteristicsPropSheet::title());
  model_.Show(expert_done);
  CreateButtons(wxOK | wxCANCEL);
  auto* page = new wxPanel(GetBookCtrl());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  vismodels::GeneralPage& g = model_.general();
  sizer->Add(new wxStaticText(page, wxID_ANY, "Program units: " + ui(g.filter)), 0, wxALL, 4);
  const wxString modes[] = {"PU", "Loops"};
  mode_ = new wxRadioBox(page, wxID_ANY, "Show", wxDefaultPosition, wxDefaultSize, 2, modes);
  mode_->SetSelection(g.pu_mode);
  sizer->Add(mode_, 0, wxALL, 4);
  // Two columns, filled row by row: the eleven boxes make six rows, the last with one box.
  auto* grid = new wxGridSizer(2, 2, 4);
  for (int f = 0; f < 11; ++f) {
    flags_[f] = new wxCheckBox(page, wxID_ANY, characteristic_columns[f]);
    // Any nonzero flag shows as ticked, and OK writes back 1 or 0, so a flag of 2 would return as
    // 1.
    flags_[f]->SetValue(g.flags[static_cast<size_t>(f)] != 0);
    grid->Add(flags_[f]);
  }
  sizer->Add(grid, 0, wxALL, 4);
  mcs_ = new wxCheckBox(page, wxID_ANY, "Time in mcs");
  mcs_->SetValue(g.time_in_mcs);
  accumulation_ = new wxCheckBox(page, wxID_ANY, "Sign of accumulation");
  accumulation_->SetValue(g.accumulation);
  sizer->Add(mcs_, 0, wxALL, 4);
  sizer->Add(accumulation_, 0, wxALL, 4);
  auto* depth_row = new wxBoxSizer(wxHORIZONTAL);
  depth_row->Add(new wxStaticText(page, wxID_ANY, "Level depth"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  depth_ = new wxTextCtrl(page, wxID_ANY, ui(g.level_depth));
  depth_row->Add(depth_);
  sizer->Add(depth_row, 0, wxALL, 4);
  page->SetSizer(sizer);
  GetBookCtrl()->AddPage(page, "General");
  if (model_.HasVersionsPage()) add_versions_page();
  LayoutDialog();
}

// Has to add the second page, since the page handler below knows it by index 1. The controls start
// empty and are filled by show_versions.
void CharacteristicsSheetDialog::add_versions_page() {
  auto* page = new wxPanel(GetBookCtrl());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto combo = [&](const char* label) {
    sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxLEFT | wxTOP, 4);
    auto* box = new wxComboBox(page, wxID_ANY, wxString(), wxDefaultPosition, wxSize(220, -1), 0, nullptr,
                               wxCB_READONLY);
    sizer->Add(box, 0, wxALL | wxEXPAND, 2);
    return box;
  };
  task_ = combo("Task");
  machine_ = combo("Machine");
  scheme_ = combo("Scheme");
  grid_ = combo("Grid");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* add = new wxButton(page, wxID_ANY, "ADD");
  auto* del = new wxButton(page, wxID_ANY, "DELETE");
  buttons->Add(add, 0, wxALL, 2);
  buttons->Add(del, 0, wxALL, 2);
  sizer->Add(buttons);
  versions_ = new wxListBox(page, wxID_ANY, wxDefaultPosition, wxSize(300, 80), 0, nullptr, wxLB_HSCROLL);
  sizer->Add(versions_, 1, wxALL | wxEXPAND, 4);
  page->SetSizer(sizer);
  GetBookCtrl()->AddPage(page, "Versions");
  // Each of these handlers changes the model first and then redraws all the lists, so whatever the
  // choice did to the others becomes visible.
  task_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchangeTask(e.GetSelection()); show_versions(); });
  machine_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchangeMachine(e.GetSelection()); show_versions(); });
  scheme_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchangeScheme(e.GetSelection()); show_versions(); });
  grid_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchangeGrid(e.GetSelection()); show_versions(); });
  // Only the index is stored; show_versions uses it to select the row again after a redraw.
  versions_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { model_.versions_page().selected_version = e.GetSelection(); });
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.OnAdd(); show_versions(); });
  del->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.OnDelete(); show_versions(); });
  // The page's lists are filled when its tab is first chosen.
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    if (e.GetSelection() == 1 && !model_.versions_page().shown) {
      model_.OpenVersionsPage();
      show_versions();
    }
    e.Skip();
  });
}

// Clearing, filling and selecting raise none of the selection events bound above, so a redraw does
// not call the handlers again.
void CharacteristicsSheetDialog::show_versions() {
  const vismodels::VersionsPage& p = model_.versions_page();
  const std::pair<wxComboBox*, const vismodels::ComboField*> combos[] = {
      {task_, &p.task}, {machine_, &p.machine}, {scheme_, &p.scheme}, {grid_, &p.grid}};
  for (const auto& [box, field] : combos) {
    box->Clear();
    for (const auto& e : field->entries) box->Append(ui(e.text));
    if (field->selected >= 0) box->SetSelection(field->selected);
  }
  versions_->Clear();
  for (const auto& v : p.versions) versions_->Append(ui(v.description));
  // An index the list no longer holds selects nothing: with two versions, 0 and 1 are accepted and
  // 2 is passed over.
  if (p.selected_version >= 0 && p.selected_version < static_cast<int>(p.versions.size()))
    versions_->SetSelection(p.selected_version);
}

bool CharacteristicsSheetDialog::TransferDataFromWindow() {
  vismodels::GeneralPage& g = model_.general();
  // The radio index is the mode: 0 for PU, 1 for Loops. The page's fields are set before OnOK,
  // whose false result keeps the dialog open.
  model_.OnPuLoops(mode_->GetSelection());
  for (int f = 0; f < 11; ++f) g.flags[static_cast<size_t>(f)] = flags_[f]->GetValue() ? 1 : 0;
  g.time_in_mcs = mcs_->GetValue();
  g.accumulation = accumulation_->GetValue();
  g.level_depth = depth_->GetValue().utf8_string();
  return model_.OnOK();
}

}  // namespace txm::visualizer
