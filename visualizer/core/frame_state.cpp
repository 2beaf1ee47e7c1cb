#include "visualizer/core/frame_state.h"

#include "visualizer/core/messages.h"
#include "visualizer/core/read_control.h"
#include "visualizer/core/tool_process.h"

namespace txm::viscore {

FrameState::FrameState(FrameViews* views) : views_(views ? views : &default_views_) {
  app_.tools_dir = own_executable_directory();
}

void FrameState::SetState(char mode, const std::string& name) {
  if (mode != 'A' && mode != 'D' && mode != 'E' && mode != 'I' && mode != 'P') return;
  switch (mode) {
    case 'A':
      app_.db_name = name;
      flags_.canAnalyse = 0;
      flags_.expertEnabled = 1;
      flags_.dbViews = 1;
      flags_.puViews = 1;
      flags_.projectEditable = 0;
      routines_.Clear();
      routines_.Read(app_.db_name);
      break;
    case 'D':
      open_database_state(name);
      break;
    case 'E':
      flags_.expertEnabled = 0;
      flags_.expertDone = 1;
      expert_params_.Clear();
      expert_params_.Read(app_.db_name);
      break;
    case 'I':
      flags_.canAnalyse = 1;
      flags_.expertEnabled = 0;
      flags_.expertDone = 0;
      flags_.dbViews = 0;
      flags_.puViews = 0;
      flags_.projectShown = 1;
      flags_.projectEditable = 1;
      flags_.canOpenFile = 1;
      flags_.commentsPending = 0;
      break;
    case 'P':
      app_.db_name.clear();
      flags_.canAnalyse = 1;
      flags_.expertEnabled = 0;
      flags_.expertDone = 0;
      flags_.dbViews = 0;
      flags_.puViews = 0;
      flags_.projectEditable = 1;
      flags_.canOpenFile = 1;
      break;
  }
}

void FrameState::open_database_state(const std::string& name) {
  app_.db_name = name;
  flags_.canAnalyse = 0;
  CReadControl control;
  flags_.expertEnabled = control.ReadTable(app_.db_name, "pvers");
  if (!flags_.expertEnabled) {
    int first_id = 0;
    int cursor = 0;
    int n = control.GetFirstVersion("pvers", first_id, cursor);
    flags_.commentsPending = 0;
    AddOutputLine("Created " + std::to_string(n) + " parallel versions");
    views_->SetVersionCount(first_id);
  }
  control.Clear();
  flags_.expertDone = !flags_.expertEnabled;
  flags_.dbViews = 1;
  flags_.puViews = 1;
  flags_.canOpenFile = 1;
  flags_.projectEditable = 0;
  expert_params_.Clear();
  expert_params_.Read(app_.db_name);
  routines_.Clear();
  routines_.Read(app_.db_name);

  views_->RemoveTrees();
  project_tree_.Clear();
  std::vector<std::string> names;
  int id = 0;
  int record = 0;
  std::string file;
  for (int more = routines_.GetFirstFile(id, file, record); more; more = routines_.GetNextFile(id, file, record))
    names.push_back(file);
  if (!project_tree_.FillProject(names)) show_message("Incorrect data base");
  views_->ProjectTreeChanged();
}

bool FrameState::CommandEnabled(int command) const {
  if (busy_ && !is_status_pane(command)) return false;
  return command_enabled(flags_, command, tool_ticks_);
}

void FrameState::ResetAll() {
  output_.clear();
  views_->ResetListsAndFilters();
}

void FrameState::StartToolTimer(const std::string& display_name) {
  tool_ticks_ = 0;
  tool_pane_ = display_name;
  views_->StartTimer();
}

void FrameState::StopToolTimer() {
  views_->StopTimer();
  tool_ticks_ = 0;
}

void FrameState::OnTimer() {
  ++tool_ticks_;
  tool_pane_ = "Time= " + std::to_string(tool_ticks_);
}

}  // namespace txm::viscore
