/*
 * Puts two dialog models on screen as wxWidgets dialogs. UserCommentWindow copies its model into
 * the controls with show_model and reads them back with take before saving, while the model
 * decides which fields are enabled. UsageVariablesWindow fills its boxes once, in the constructor,
 * so its model must be initialised before the window is made. Both hold a reference to the model,
 * which has to outlive them, and their Close buttons only hide the window.
 */
#include "visualizer/shell/comment_windows.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

namespace {

wxString ui(const std::string& s) { return wxString::FromUTF8(display_utf8(s)); }

void fill(wxComboBox* box, const vismodels::ComboField& field) {
  box->Clear();
  for (const auto& e : field.entries) box->Append(ui(e.text));
  if (field.selected >= 0) box->SetSelection(field.selected);
  // Comes after SetSelection so that a typed text that matches no entry still shows; ChangeValue
  // sends no text event.
  box->ChangeValue(ui(field.text));
  box->Enable(field.enabled);
}

// The field's text; a typed text that is no entry stays as typed.
void take(const wxComboBox* box, vismodels::ComboField& field) {
  const int sel = box->GetSelection();
  const std::string text = box->GetValue().utf8_string();
  // A selection counts only while the box still shows that entry's text. If the user picked an
  // entry and then edited it, the texts differ and the edited one is stored instead.
  if (sel >= 0 && field.Select(sel) && field.text == text) return;
  field.Type(text);
}

// The controls are children of parent, which deletes them, so the returned pointer is only
// borrowed. The sizer just lays them out.
wxComboBox* add_combo(wxWindow* parent, wxSizer* sizer, const char* label) {
  sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 6);
  auto* box = new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(220, -1));
  sizer->Add(box, 0, wxALL | wxEXPAND, 4);
  return box;
}

wxTextCtrl* add_edit(wxWindow* parent, wxSizer* sizer, const char* label) {
  sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 6);
  auto* edit = new wxTextCtrl(parent, wxID_ANY);
  sizer->Add(edit, 0, wxALL | wxEXPAND, 4);
  return edit;
}

}  // namespace

UserCommentWindow::UserCommentWindow(wxWindow* parent, vismodels::CUserComment& model)
    : wxDialog(parent, 174, vismodels::CUserComment::title()), model_(model) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  comment_ = add_combo(this, sizer, "Comment");
  variable_ = add_combo(this, sizer, "Variable");
  reduction_ = add_combo(this, sizer, "Reduction");
  loc_array_ = add_combo(this, sizer, "LOC array");
  loc_number_ = add_edit(this, sizer, "LOC number");
  iteration_number_ = add_edit(this, sizer, "Iteration number");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* save = new wxButton(this, wxID_SAVE, "Save");
  auto* close = new wxButton(this, wxID_CLOSE, "Close");
  buttons->Add(save, 0, wxALL, 4);
  buttons->Add(close, 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  comment_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
    model_.OnSelchangeComment(e.GetSelection());
    show_model();
  });
  reduction_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
    // show_model refills each control from the model, so the variable on screen is stored first;
    // otherwise the box would go back to the older choice.
    take(variable_, model_.variable);
    model_.OnSelchangeReduction(e.GetSelection());
    show_model();
  });
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  show_model();
}

// Runs after each model change that can switch fields on or off. ChangeValue, unlike SetValue,
// raises no text event while the fields are refilled.
void UserCommentWindow::show_model() {
  fill(comment_, model_.comment);
  fill(variable_, model_.variable);
  fill(reduction_, model_.reduction);
  fill(loc_array_, model_.loc_array);
  loc_number_->ChangeValue(model_.loc_number);
  loc_number_->Enable(model_.loc_number_enabled);
  iteration_number_->ChangeValue(model_.iteration_number);
  iteration_number_->Enable(model_.iteration_number_enabled);
}

// Disabled fields are copied as well; OnSave looks only at those the chosen type needs. The result
// is false when a field was refused or the write failed, and the window stays open either way.
bool UserCommentWindow::Save() {
  take(comment_, model_.comment);
  take(variable_, model_.variable);
  take(reduction_, model_.reduction);
  take(loc_array_, model_.loc_array);
  model_.loc_number = loc_number_->GetValue().utf8_string();
  model_.iteration_number = iteration_number_->GetValue().utf8_string();
  return model_.OnSave();
}

UsageVariablesWindow::UsageVariablesWindow(wxWindow* parent, vismodels::CUsageVariables& model,
                                           std::function<void(bool read_side)> step)
    : wxDialog(parent, 167, vismodels::CUsageVariables::title()), model_(model) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  wxComboBox* read = add_combo(this, sizer, "Read variables");
  fill(read, model_.read_side.combo);
  auto* go_read = new wxButton(this, wxID_ANY, "Go to read var");
  sizer->Add(go_read, 0, wxALL, 4);
  wxComboBox* write = add_combo(this, sizer, "Write variables");
  fill(write, model_.write_side.combo);
  auto* go_write = new wxButton(this, wxID_ANY, "Go to write var");
  sizer->Add(go_write, 0, wxALL, 4);
  auto* close = new wxButton(this, wxID_CLOSE, "Close");
  sizer->Add(close, 0, wxALL | wxALIGN_RIGHT, 4);
  SetSizerAndFit(sizer);
  // The box already shows the new choice, so only the model is told, which also restarts the steps
  // of that side.
  read->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchange(model_.read_side, e.GetSelection()); });
  write->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { model_.OnSelchange(model_.write_side, e.GetSelection()); });
  // Each handler holds its own copy of step, so the callback lives on after the constructor
  // returns. The flag tells the caller which side to step: true for read, false for write.
  go_read->Bind(wxEVT_BUTTON, [step](wxCommandEvent&) { step(true); });
  go_write->Bind(wxEVT_BUTTON, [step](wxCommandEvent&) { step(false); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
}

}  // namespace txm::visualizer
