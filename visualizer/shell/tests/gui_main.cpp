// The tests in a window share one application and one display. A run
// without a display server fails with a message: it is never skipped. A
// warning or a failed check that GTK prints on standard error anywhere in
// the session fails the run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "gui_harness.h"
#include "stderr_watch.h"
#include "testsupport/scratch_dir.h"

namespace txm::visualizer::tests {
void set_choices(ScriptedChoices* c);
}

namespace {

int original_stderr = 2;

// What GTK printed of its own warnings and failed checks.
int gtk_complaints(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines)
    if (l.find("Gtk-WARNING") != std::string::npos || l.find("Gtk-CRITICAL") != std::string::npos) {
      std::fprintf(stderr, "visshell_gui_tests: GTK on standard error: %s\n", l.c_str());
      ++n;
    }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace txm::visualizer;
  ::testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "visshell_gui_tests: no display server (DISPLAY is not set); run them under xvfb-run\n");
    return 1;
  }
  // Screenshots are kept as test output where the run started; the session
  // changes the current directory.
  if (!std::getenv("TXM_GUI_OUTPUT")) {
    char* cwd = getcwd(nullptr, 0);
    setenv("TXM_GUI_OUTPUT", (std::string(cwd ? cwd : ".") + "/visshell_output").c_str(), 1);
    std::free(cwd);
  }
  // The profile goes to a home of the run's own; the desktop's settings
  // service is not asked.
  txm::testsupport::ScratchDir home;
  setenv("HOME", home.path().c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 0);
  tests::StderrWatch watch;
  original_stderr = watch.original_fd();

  // A failed check of the library is a failure of the run, never a dialog
  // that waits for a click.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    dprintf(original_stderr, "wx assertion %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
            cond.utf8_str().data(), msg.utf8_str().data());
    std::abort();
  });
  auto* app = new CVisualizerApp;
  auto choices = std::make_unique<tests::ScriptedChoices>();
  tests::set_choices(choices.get());
  app->SetChoices(std::move(choices));
  wxApp::SetInstance(app);
  int wx_argc = 1;
  char* wx_argv[] = {argv[0], nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) {
    std::fprintf(stderr, "visshell_gui_tests: cannot open the display %s\n", display);
    return 1;
  }
  int status = 1;
  {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    if (!app->CallOnInit()) {
      std::fprintf(stderr, "visshell_gui_tests: the application did not start\n");
    } else {
      tests::pump(300);
      status = RUN_ALL_TESTS();
      if (app->frame()) app->frame()->Destroy();
      tests::pump(100);
    }
    app->OnExit();
  }
  wxEntryCleanup();
  if (gtk_complaints(watch.Stop()) > 0) status = 1;
  return status;
}
