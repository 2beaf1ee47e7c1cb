// The application object: the profile with a recent-file list of 4, the
// document template of the source windows, the main frame, and a source
// named on the command line.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/docview.h>

#include "visualizer/shell/user_choices.h"

namespace txm::visualizer {

class CMainFrame;

class CVisualizerApp : public wxApp {
 public:
  CVisualizerApp();
  bool OnInit() override;
  int OnExit() override;

  // Before OnInit: who answers the program's questions (a script's answers
  // in the tests); the desktop's dialogs by default.
  void SetChoices(std::unique_ptr<UserChoices> choices) { choices_ = std::move(choices); }
  UserChoices& choices() { return *choices_; }
  CMainFrame* frame() const { return frame_; }

 private:
  std::unique_ptr<UserChoices> choices_;
  wxDocManager* manager_ = nullptr;
  CMainFrame* frame_ = nullptr;
};

}  // namespace txm::visualizer
