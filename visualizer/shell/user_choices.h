// The questions the program puts to its user: files to open, whether to
// save an edited source, messages to read, popup menus. The program asks through this
// interface so that a scripted session can answer in place of the user.
#pragma once

#include <string>
#include <vector>

class wxDialog;
class wxMenu;
class wxPoint;
class wxWindow;

namespace txm::visualizer {

enum class SaveAnswer { save, discard, cancel };

class UserChoices {
 public:
  virtual ~UserChoices() = default;
  // filter as wxFileDialog takes it; false on Cancel.
  virtual bool ChooseFile(wxWindow* parent, const std::string& title, const std::string& filter,
                          std::string& path) = 0;
  virtual bool ChooseFiles(wxWindow* parent, const std::string& title, const std::string& filter,
                           std::vector<std::string>& paths) = 0;
  virtual SaveAnswer AskSave(wxWindow* parent, const std::string& file_name) = 0;
  // A message box with an OK button.
  virtual void Message(wxWindow* parent, const std::string& text) = 0;
  // Runs a dialog window of the program modal; true for OK.
  virtual bool RunDialog(wxDialog& dialog) = 0;
  // A popup menu at a point of its owner, who hears the item picked.
  virtual void ShowPopup(wxWindow* owner, wxMenu& menu, const wxPoint& at) = 0;
};

// The dialogs of the desktop.
class DialogChoices : public UserChoices {
 public:
  bool ChooseFile(wxWindow* parent, const std::string& title, const std::string& filter, std::string& path) override;
  bool ChooseFiles(wxWindow* parent, const std::string& title, const std::string& filter,
                   std::vector<std::string>& paths) override;
  SaveAnswer AskSave(wxWindow* parent, const std::string& file_name) override;
  void Message(wxWindow* parent, const std::string& text) override;
  bool RunDialog(wxDialog& dialog) override;
  void ShowPopup(wxWindow* owner, wxMenu& menu, const wxPoint& at) override;
};

}  // namespace txm::visualizer
