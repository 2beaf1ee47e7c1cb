// The tests' side of the program in a window: one application object for
// the whole run, its questions answered from queues the tests fill, and a
// pump that lets the event loop run until a condition holds.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "visualizer/shell/app.h"
#include "visualizer/shell/main_frame.h"
#include "visualizer/shell/user_choices.h"

#include <wx/dialog.h>

namespace txm::visualizer::tests {

class ScriptedChoices : public UserChoices {
 public:
  bool ChooseFile(wxWindow*, const std::string& title, const std::string&, std::string& path) override;
  bool ChooseFiles(wxWindow*, const std::string& title, const std::string&, std::vector<std::string>& paths) override;
  SaveAnswer AskSave(wxWindow*, const std::string& file_name) override;
  void Message(wxWindow*, const std::string& text) override { messages.push_back(text); }
  bool RunDialog(wxDialog& dialog) override;
  // Nothing is picked: the items are noted.
  void ShowPopup(wxWindow* owner, wxMenu& menu, const wxPoint& at) override;

  // Each question takes the front answer; an empty queue is Cancel.
  std::deque<std::vector<std::string>> files;
  std::deque<SaveAnswer> saves;
  // A dialog is shown, filled by the script, photographed when named, and
  // ended with OK or Cancel.
  struct DialogAnswer {
    bool ok = true;
    std::function<void(wxDialog&)> fill;
    std::string screenshot;
  };
  std::deque<DialogAnswer> dialogs;
  std::vector<std::string> dialog_titles;
  std::vector<std::string> screenshot_failures;
  std::vector<std::string> messages;  // every message box shown
  struct PopupItem {
    std::string text;
    bool enabled = false;
  };
  std::vector<std::vector<PopupItem>> popups;  // every popup menu shown
  std::vector<std::string> asked;     // titles of the file questions and the files offered for saving
};

ScriptedChoices& choices();
CVisualizerApp& app();
CMainFrame& frame();

// Runs the event loop until done() holds or the time is up; done()'s last answer.
bool pump_until(const std::function<bool()>& done, int timeout_ms);
void pump(int ms);

// A screenshot of the whole screen into the test output directory; false
// with a reason when it could not be taken or shows one colour only.
bool screenshot(const std::string& name, std::string& reason);
std::string output_dir();

}  // namespace txm::visualizer::tests
