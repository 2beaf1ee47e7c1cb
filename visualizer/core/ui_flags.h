// The main frame's flags that enable its commands, and the rule of every
// command-update handler over them.
#pragma once

namespace txm::viscore {

// Each an integer used as a boolean; all 0 after construction.
struct UiFlags {
  int canAnalyse = 0;
  int dbViews = 0;
  int puViews = 0;
  int projectEditable = 0;
  int projectShown = 0;
  int expertEnabled = 0;
  int expertDone = 0;
  int commentsPending = 0;
  int canOpenFile = 0;
  int canGoToFile = 0;
  int canGoToCall = 0;
  int canGoToFromList = 0;
};

// Command ids of the menus, the tree popup, the list popup and the status
// panes.
enum CommandId {
  ID_FILE_OPEN = 57601,
  ID_PROJECT_NEW = 32789,
  ID_PROJECT_OPEN = 32827,
  ID_PROJECT_ADD = 32828,
  ID_PROJECT_DELETE = 32829,
  ID_VIEW_PROJECT = 32830,
  ID_VIEW_PROGRAM_UNIT = 32771,
  ID_VIEW_CALLS = 32786,
  ID_VIEW_VARIABLES = 32772,
  ID_VIEW_CHARACTERISTICS = 32775,
  ID_VIEW_DECISIONS = 32820,
  ID_VIEW_OUTPUT = 32782,
  ID_VIEW_SPEC_COMMENTS = 32838,
  ID_TOOLS_ANALIZER = 32776,
  ID_TOOLS_EXPERT = 32795,
  ID_TOOLS_GENERATOR = 32797,
  ID_TOOLS_INSERT_COMMENTS = 32836,
  ID_TREE_OPEN = 32783,
  ID_TREE_GOTO = 32796,
  ID_TREE_GOTO_CALL = 32831,
  ID_TREE_VARIABLES = 32822,
  ID_TREE_CHARACTERISTICS = 32825,
  ID_TREE_DECISIONS = 32824,
  ID_LIST_GOTO = 32799,
  ID_INDICATOR_LINE = 32787,
  ID_INDICATOR_TOOL_TIME = 32788,
};

// The rules of the list views: the database's lists, and those that need
// the expert's versions besides.
bool database_views_on(const UiFlags& flags);
bool version_views_on(const UiFlags& flags);

// Whether the command's update handler enables it. Commands without one
// (File, Project > New and Open, Panels, Window, Help) are always
// available: true. The tool-time pane shows while tool_ticks is not 0.
bool command_enabled(const UiFlags& flags, int command, int tool_ticks);

// True for the status panes, which go on showing while a tool runs.
bool is_status_pane(int command);

}  // namespace txm::viscore
