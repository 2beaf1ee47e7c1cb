#include "visualizer/core/frame_state.h"

#include <iterator>

#include "visualizer/core/messages.h"
#include "visualizer/core/read_control.h"
#include "visualizer/core/tool_process.h"

namespace txm::viscore {

namespace {

constexpr int keep = -1;         // the flag stays as it was
constexpr int by_versions = -2;  // set from the database's parallel versions

// The flags a state sets, in this order.
int UiFlags::*const state_flags[] = {&UiFlags::canAnalyse,      &UiFlags::expertEnabled, &UiFlags::expertDone,
                                     &UiFlags::dbViews,         &UiFlags::puViews,       &UiFlags::projectEditable,
                                     &UiFlags::projectShown,    &UiFlags::commentsPending, &UiFlags::canOpenFile};

enum class DbName { keep, set, clear };

struct StateStep {
  char mode;
  DbName name;
  int flags[std::size(state_flags)];
  bool opens_database;  // the versions, the Output line and the Project tree from the database
  bool reads_expert_params;
  bool reads_routines;
};

// 'P' source project, 'A' analysed, 'D' database opened, 'E' Expert
// completed, 'I' comments inserted.
//  canAnalyse, expertEnabled, expertDone, dbViews, puViews, projectEditable, projectShown, commentsPending, canOpenFile
constexpr StateStep state_steps[] = {
    {'P', DbName::clear, {1, 0, 0, 0, 0, 1, keep, keep, 1}, false, false, false},
    {'A', DbName::set, {0, 1, keep, 1, 1, 0, keep, keep, keep}, false, false, true},
    {'D', DbName::set, {0, by_versions, by_versions, 1, 1, 0, keep, by_versions, 1}, true, true, true},
    {'E', DbName::keep, {keep, 0, 1, keep, keep, keep, keep, keep, keep}, false, true, false},
    {'I', DbName::keep, {1, 0, 0, 0, 0, 1, 1, 0, 1}, false, false, false},
};

}  // namespace

FrameState::FrameState(FrameViews* views) : views_(views ? views : &default_views_) {
  app_.tools_dir = own_executable_directory();
}

void FrameState::SetState(char mode, const std::string& name) {
  const StateStep* step = nullptr;
  for (const StateStep& s : state_steps)
    if (s.mode == mode) step = &s;
  if (step == nullptr) return;
  if (step->name == DbName::set) app_.db_name = name;
  if (step->name == DbName::clear) app_.db_name.clear();
  for (size_t i = 0; i < std::size(state_flags); ++i)
    if (step->flags[i] >= 0) flags_.*state_flags[i] = step->flags[i];
  if (step->opens_database) read_versions();
  if (step->reads_expert_params) {
    expert_params_.Clear();
    expert_params_.Read(app_.db_name);
  }
  if (step->reads_routines) {
    routines_.Clear();
    routines_.Read(app_.db_name);
  }
  if (step->opens_database) rebuild_project_tree();
}

// Expert is offered while the database has no parallel version; with
// versions, Generator and the decisions are, and the Output says how many.
void FrameState::read_versions() {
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
}

void FrameState::rebuild_project_tree() {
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
