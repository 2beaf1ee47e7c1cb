// The main frame's commands that build the list bar's tabs, the tree
// popup's commands that turn the tree selection into a list's unit filter,
// and the list popup's commands, over the models the frame owns.
#pragma once

#include <memory>
#include <string>

#include "visualizer/core/frame_state.h"
#include "visualizer/models/characteristics_sheet.h"
#include "visualizer/models/list_bar.h"
#include "visualizer/models/tree_bar.h"
#include "visualizer/models/usage_variables_dialog.h"
#include "visualizer/models/user_comment_dialog.h"
#include "visualizer/models/var_columns_dialog.h"
#include "visualizer/models/version_dialogs.h"

namespace txm::vismodels {

struct ListViews {
  viscore::FrameState& frame;
  CListBar& bar;
  CTreeBar& trees;
  CCharacteristicsPropSheet& sheet;
  CDialogDecisions& decisions;
  CVarColumns& columns;
  // At most one of each modeless dialog; the next command replaces it.
  std::unique_ptr<CUserComment> comment;
  std::unique_ptr<CUsageVariables> usage;
};

// The View command of the list of the letter, once its dialog (if any)
// ended: only OK builds the tab, made again at the end with the columns now
// chosen where the list is rebuilt, and fills it.
void OnViewList(ListViews& v, char letter, bool ok = true);

// The tree popup's command of the list: the tree selection becomes the
// units of the dialog that runs next.
void OnTreeList(ListViews& v, char letter);

// A project opened or comments inserted: the list tabs close, the sheet
// returns to its first state and the dialogs to "for all".
void ResetListsAndFilters(ListViews& v);

// The list popup: "&Comment" and "&Usage variables" open their dialog on
// the single selected row; a step of the latter with the row's file.
CUserComment* OnComment(ListViews& v);
CUsageVariables* OnUsageVariables(ListViews& v);
UsageStep StepUsage(ListViews& v, bool read_side);

}  // namespace txm::vismodels
