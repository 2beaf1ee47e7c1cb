/*
 * Stands in for the user in the window tests: each question the program asks is answered from a
 * queue that a test filled beforehand, and what was asked is recorded for later checks. Waiting is
 * done by pumping the event loop, so windows keep working while a test waits. Dialogs and
 * screenshots rely on the same pump. set_choices() and the wx application must be in place before
 * choices(), app() or frame() is called, as these dereference their pointers unchecked.
 */
#include "gui_harness.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>

#include "testsupport/run_program.h"

namespace txm::visualizer::tests {

namespace {
ScriptedChoices* the_choices = nullptr;
}

void set_choices(ScriptedChoices* c) { the_choices = c; }

bool ScriptedChoices::ChooseFile(wxWindow*, const std::string& title, const std::string&, std::string& path) {
  asked.push_back(title);
  // An empty list at the front is a scripted Cancel and is used up, so the next question gets the
  // next answer.
  if (files.empty() || files.front().empty()) {
    if (!files.empty()) files.pop_front();
    return false;
  }
  path = files.front().front();
  files.pop_front();
  return true;
}

bool ScriptedChoices::ChooseFiles(wxWindow*, const std::string& title, const std::string&,
                                  std::vector<std::string>& paths) {
  asked.push_back(title);
  if (files.empty()) return false;
  paths = files.front();
  files.pop_front();
  return !paths.empty();
}

SaveAnswer ScriptedChoices::AskSave(wxWindow*, const std::string& file_name) {
  asked.push_back(file_name);
  if (saves.empty()) return SaveAnswer::cancel;
  const SaveAnswer a = saves.front();
  saves.pop_front();
  return a;
}

bool ScriptedChoices::RunDialog(wxDialog& dialog) {
  dialog_titles.push_back(dialog.GetTitle().utf8_string());
  if (dialogs.empty()) return false;
  const DialogAnswer a = dialogs.front();
  dialogs.pop_front();
  // Show() returns at once, where ShowModal() would wait for a click; the pump then gives the
  // dialog time to appear before the script fills it.
  dialog.Show();
  pump(150);
  if (a.fill) a.fill(dialog);
  std::string reason;
  if (!a.screenshot.empty() && !screenshot(a.screenshot, reason)) screenshot_failures.push_back(reason);
  // A scripted Cancel short-circuits here, so the controls' values are not transferred.
  const bool ok = a.ok && dialog.TransferDataFromWindow();
  dialog.Hide();
  return ok;
}

void ScriptedChoices::ShowPopup(wxWindow*, wxMenu& menu, const wxPoint&) {
  std::vector<PopupItem> items;
  for (const wxMenuItem* item : menu.GetMenuItems())
    items.push_back({item->GetItemLabel().utf8_string(), item->IsEnabled()});
  popups.push_back(items);
}

ScriptedChoices& choices() { return *the_choices; }
CVisualizerApp& app() { return static_cast<CVisualizerApp&>(*wxTheApp); }
CMainFrame& frame() { return *app().frame(); }

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
  wxStopWatch watch;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (!done()) {
    if (watch.Time() > timeout_ms) return done();
    // Waits at most 10 ms for an event, so done() is checked again even when nothing happens.
    if (loop) loop->DispatchTimeout(10);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
  return true;
}

void pump(int ms) {
  wxStopWatch watch;
  // The extra second keeps the time limit behind the condition: pump(100) ends once its own watch
  // passes 100, well before 1100.
  pump_until([&] { return watch.Time() > ms; }, ms + 1000);
}

std::string output_dir() {
  const char* env = std::getenv("TXM_GUI_OUTPUT");
  std::string dir = env && *env ? env : "visshell_output";
  mkdir(dir.c_str(), 0755);
  return dir;
}

bool screenshot(const std::string& name, std::string& reason) {
  pump(200);
  const std::string file = output_dir() + "/" + name + ".png";
  const auto shot = testsupport::run_program("/usr/bin/import", {"-window", "root", file}, {});
  if (shot.status != 0) {
    reason = "import failed: " + shot.err;
    return false;
  }
  // One colour everywhere has a standard deviation of 0.
  const auto dev = testsupport::run_program("/usr/bin/convert", {file, "-format", "%[fx:standard_deviation]", "info:"}, {});
  if (dev.status != 0) {
    reason = "convert failed: " + dev.err;
    return false;
  }
  // Output that is not a number also reads as 0 and is rejected.
  if (std::atof(dev.out.c_str()) <= 0.0) {
    reason = file + " is one colour";
    return false;
  }
  return true;
}

}  // namespace txm::visualizer::tests
