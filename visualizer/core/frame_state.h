// The main frame without its windows: the command flags, the texts the
// whole program shares, the Output lines, the Project tree, the two readers
// the views read, the tool timer and the project states. The graphical
// shell shows this state and hears of its changes through FrameViews.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/project_tree.h"
#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_param_expert.h"
#include "visualizer/core/ui_flags.h"

namespace txm::viscore {

// What the windows do when the state moves; every hook does nothing here.
class FrameViews {
 public:
  virtual ~FrameViews() = default;
  // The id of the first parallel version, for the list bar's readers.
  virtual void SetVersionCount(int version_id) {}
  // The tree tabs are emptied and closed (the Project tree model too).
  virtual void RemoveTrees() {}
  // The Project tree model changed: redraw it.
  virtual void ProjectTreeChanged() {}
  // The list tabs close; the characteristics filter is reset; "for all"
  // becomes the unit filter of the variable-columns and decisions dialogs.
  virtual void ResetListsAndFilters() {}
  // Every source window closes without asking to save.
  virtual void CloseSourceDocuments() {}
  virtual void ShowOutput() {}
  virtual void ShowProject() {}
  // The window's 2 s tool timer; its ticks come back through OnTimer.
  virtual void StartTimer() {}
  virtual void StopTimer() {}
};

// The three texts of the application object.
struct AppTexts {
  std::string project_path;  // New project: without the extension; Open project: the .vpr path
  std::string db_name;       // <db_name>.db relative to the current directory
  std::string tools_dir;     // the tools' directory, with a final "/": the program's own by default
};

class FrameState {
 public:
  explicit FrameState(FrameViews* views = nullptr);
  FrameState(const FrameState&) = delete;
  FrameState& operator=(const FrameState&) = delete;

  UiFlags& flags() { return flags_; }
  const UiFlags& flags() const { return flags_; }
  AppTexts& app() { return app_; }
  const AppTexts& app() const { return app_; }
  FrameViews& views() { return *views_; }
  ProjectTree& project_tree() { return project_tree_; }
  CReadParamExpert& GetExpertParamsReader() { return expert_params_; }
  CReadGeneralRouts& GetRoutinesReader() { return routines_; }

  // Modes 'A' analysed, 'D' database opened, 'E' Expert completed, 'I'
  // comments inserted, 'P' source project; any other letter changes nothing.
  void SetState(char mode, const std::string& name);

  // The update handlers' answer; while a tool runs every command is refused
  // and only the status panes go on.
  bool CommandEnabled(int command) const;
  bool busy() const { return busy_; }
  void set_busy(bool busy) { busy_ = busy; }

  // A comment was saved into the database: Insert comments is offered.
  void CommentSaved() { flags_.commentsPending = 1; }

  // The Output list's lines, from start-up until ResetAll.
  void AddOutputLine(const std::string& line) { output_.push_back(line); }
  const std::vector<std::string>& OutputLines() const { return output_; }
  // Output lines emptied and the list tabs closed.
  void ResetAll();

  // The tool-time pane: the step's name, then "Time= %d" per 2 s tick.
  void StartToolTimer(const std::string& display_name);
  void StopToolTimer();
  void OnTimer();
  const std::string& toolName() const { return tool_name_; }
  int toolTicks() const { return tool_ticks_; }
  const std::string& ToolPaneText() const { return tool_pane_; }
  void set_tool_name(const std::string& name) { tool_name_ = name; }

 private:
  void read_versions();
  void rebuild_project_tree();

  FrameViews default_views_;
  FrameViews* views_;
  UiFlags flags_;
  AppTexts app_;
  ProjectTree project_tree_;
  CReadParamExpert expert_params_;
  CReadGeneralRouts routines_;
  std::vector<std::string> output_;
  bool busy_ = false;
  std::string tool_name_;
  int tool_ticks_ = 0;
  std::string tool_pane_;
};

}  // namespace txm::viscore
