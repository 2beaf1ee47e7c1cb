/*
 * Puts the program's questions to the user through modal wxWidgets dialogs and a popup menu. Text
 * is UTF-8 on the program's side and is converted to and from wxString here. The file choosers
 * write their output argument only after OK, so on Cancel the caller's value stays as it was.
 */
#include "visualizer/shell/user_choices.h"

#include <wx/filedlg.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

bool DialogChoices::ChooseFile(wxWindow* parent, const std::string& title, const std::string& filter,
                               std::string& path) {
  wxFileDialog dlg(parent, wxString::FromUTF8(title), wxString(), wxString(), wxString::FromUTF8(filter),
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.GetPath().utf8_string();
  return true;
}

bool DialogChoices::ChooseFiles(wxWindow* parent, const std::string& title, const std::string& filter,
                                std::vector<std::string>& paths) {
  wxFileDialog dlg(parent, wxString::FromUTF8(title), wxString(), wxString(), wxString::FromUTF8(filter),
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
  if (dlg.ShowModal() != wxID_OK) return false;
  wxArrayString chosen;
  dlg.GetPaths(chosen);
  // Cleared only once the user has confirmed, so the new choice replaces earlier paths instead of
  // adding to them.
  paths.clear();
  for (const auto& p : chosen) paths.push_back(p.utf8_string());
  return true;
}

SaveAnswer DialogChoices::AskSave(wxWindow* parent, const std::string& file_name) {
  const int r = wxMessageBox(wxString::Format("Save changes to %s?", wxString::FromUTF8(file_name)), "Visualizer",
                             wxYES_NO | wxCANCEL | wxICON_QUESTION, parent);
  // Any result other than Yes or No becomes cancel, so closing the box is not taken as leave to
  // discard.
  return r == wxYES ? SaveAnswer::save : r == wxNO ? SaveAnswer::discard : SaveAnswer::cancel;
}

void DialogChoices::Message(wxWindow* parent, const std::string& text) {
  wxMessageBox(wxString::FromUTF8(display_utf8(text)), "Visualizer", wxOK, parent);
}

bool DialogChoices::RunDialog(wxDialog& dialog) { return dialog.ShowModal() == wxID_OK; }

// The point is in the owner's client coordinates, and the call returns once the menu has closed.
void DialogChoices::ShowPopup(wxWindow* owner, wxMenu& menu, const wxPoint& at) { owner->PopupMenu(&menu, at); }

}  // namespace txm::visualizer
