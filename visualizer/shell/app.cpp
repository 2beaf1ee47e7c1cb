/*
 * Starts and ends the program around the wxWidgets document framework. OnInit goes in order of
 * need: the profile, the document manager that loads its recent files from it, then the frame
 * built on that manager. Messages from the core reach the user through a sink that passes them to
 * choices_, and OnExit takes these parts down again.
 */
#include "visualizer/shell/app.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/filename.h>

#include "visualizer/core/messages.h"
#include "visualizer/shell/files_doc.h"
#include "visualizer/shell/main_frame.h"

namespace txm::visualizer {

namespace {

// The recent-file list keeps the last 4 sources.
class VisDocManager : public wxDocManager {
 public:
  wxFileHistory* OnCreateFileHistory() override { return new wxFileHistory(4); }
};

}  // namespace

CVisualizerApp::CVisualizerApp() : choices_(std::make_unique<DialogChoices>()) {}

bool CVisualizerApp::OnInit() {
  SetAppName("Visualizer");
  SetVendorName("Local AppWizard-Generated Applications");
  wxConfigBase::Set(new wxFileConfig("Visualizer", "Local AppWizard-Generated Applications"));

  manager_ = new VisDocManager;
  // The template registers itself with the manager, which owns and deletes it.
  new wxDocTemplate(manager_, "Visualizer", "*.*", wxString(), wxString(), "Source", "Source View",
                    CLASSINFO(CFilesDoc), CLASSINFO(CFilesView));
  manager_->FileHistoryLoad(*wxConfigBase::Get());

  frame_ = new CMainFrame(manager_, *choices_);
  SetTopWindow(frame_);
  viscore::set_message_sink([this](const std::string& text) {
    choices_->Message(frame_, text);
  });

  // A source named on the command line opens as a source window; one that
  // cannot be opened ends the program.
  if (argc > 1) {
    wxFileName name(argv[1]);
    name.MakeAbsolute();
    if (!frame_->OpenSourceAtLine(name.GetFullPath().utf8_string(), -1)) {
      frame_->Destroy();
      return false;
    }
  }
  frame_->Show();
  return true;
}

int CVisualizerApp::OnExit() {
  // The sink uses this object and its frame, so it is removed before the rest is taken down.
  viscore::set_message_sink(nullptr);
  if (manager_) {
    manager_->FileHistorySave(*wxConfigBase::Get());
    delete manager_;
    manager_ = nullptr;
  }
  // Set returns the previous profile; deleting it writes pending changes to disk, so the history
  // has to be saved before this.
  delete wxConfigBase::Set(nullptr);
  return wxApp::OnExit();
}

}  // namespace txm::visualizer
