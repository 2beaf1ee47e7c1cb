/*
 * Decides from the frame's flags and a command id whether the command is enabled, without keeping
 * or changing state. Flags are tested against zero, so a nonzero value of any size counts as on.
 */
#include "visualizer/core/ui_flags.h"

namespace txm::viscore {

bool database_views_on(const UiFlags& f) { return f.dbViews != 0; }
// expertDone alone does not turn these on; the database views must be on as well.
bool version_views_on(const UiFlags& f) { return f.dbViews && f.expertDone; }

bool command_enabled(const UiFlags& f, int command, int tool_ticks) {
  switch (command) {
    case ID_VIEW_PROJECT:
      // One nonzero flag of the three is enough.
      return f.puViews || f.projectEditable || f.projectShown;
    case ID_VIEW_PROGRAM_UNIT:
    case ID_VIEW_CALLS:
      return f.puViews;
    case ID_VIEW_VARIABLES:
    case ID_VIEW_CHARACTERISTICS:
    case ID_VIEW_SPEC_COMMENTS:
    case ID_VIEW_OUTPUT:
    case ID_TREE_VARIABLES:
    case ID_TREE_CHARACTERISTICS:
      return database_views_on(f);
    case ID_VIEW_DECISIONS:
    case ID_TREE_DECISIONS:
      return version_views_on(f);
    case ID_TOOLS_ANALIZER:
      return f.canAnalyse;
    case ID_TOOLS_EXPERT:
      return f.expertEnabled;
    case ID_TOOLS_GENERATOR:
      return f.expertDone;
    case ID_TOOLS_INSERT_COMMENTS:
      return f.commentsPending;
    case ID_PROJECT_ADD:
    case ID_PROJECT_DELETE:
      return f.projectEditable;
    case ID_TREE_OPEN:
      return f.canOpenFile;
    case ID_TREE_GOTO:
      return f.canGoToFile;
    case ID_TREE_GOTO_CALL:
      return f.canGoToCall;
    case ID_INDICATOR_LINE:
      return false;
    case ID_INDICATOR_TOOL_TIME:
      return tool_ticks != 0;
    case ID_LIST_GOTO:
      return f.canGoToFromList;
    // An id without a case is enabled, so a new command that needs a condition must get its own
    // case.
    default:
      return true;
  }
}

bool is_status_pane(int command) { return command == ID_INDICATOR_LINE || command == ID_INDICATOR_TOOL_TIME; }

}  // namespace txm::viscore
