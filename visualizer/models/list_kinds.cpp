/*
 * Describes each list by a table row of plain data and function pointers, and finds a row by
 * letter, title or command. The small functions before the table fetch the arguments that the
 * routines of the single lists need, so a caller only passes the views and the list. Create makes
 * the columns and fill the rows, except for Output, where create does both. A tree filter only
 * stores the selected units in the settings that a later fill reads.
 */
#include "visualizer/models/list_kinds.h"

#include "visualizer/models/characteristics_list.h"
#include "visualizer/models/decisions_list.h"
#include "visualizer/models/list_views.h"
#include "visualizer/models/spec_comments_list.h"
#include "visualizer/models/variables_list.h"

namespace txm::vismodels {

namespace {

using namespace viscore;

std::string tree_filter(ListViews& v) {
  return GetTreeSelectionFilter(v.trees.SelectedItems(), v.frame.GetRoutinesReader());
}

// The list argument goes unused because CreateOutputList finds its own list by letter.
void create_output(ListViews& v, ListModel&) { v.bar.CreateOutputList(v.frame.OutputLines()); }

// Create and fill both ask for the chosen columns, so the choice must stay the same between the
// two calls for cells and headers to match.
void create_variables(ListViews& v, ListModel& list) { CreateVariablesList(list, v.columns.Chosen()); }
void fill_variables(ListViews& v, ListModel& list) {
  FillVariables(list, v.columns.Chosen(), v.columns.GetPUName(), v.bar.vars(), v.frame.GetRoutinesReader(),
                v.frame.app().db_name);
}
void filter_variables(ListViews& v) { v.columns.SetPUName(tree_filter(v)); }

void create_characteristics(ListViews& v, ListModel& list) { CreateCharacteristicsList(list, v.sheet.Settings()); }
void fill_characteristics(ListViews& v, ListModel& list) {
  FillCharacteristics(list, v.sheet.Settings(), v.bar.loops(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}
void filter_characteristics(ListViews& v) {
  const std::string filter = tree_filter(v);
  // Choosing the same units again does not call SetFilter, so the sheet is left as it is.
  if (filter != v.sheet.GetFilter()) v.sheet.SetFilter(filter);
}

// The columns depend on the scheme text alone; fill_decisions asks again because it needs the id
// that comes with it.
void create_decisions(ListViews& v, ListModel& list) {
  std::string scheme;
  int id = -1;
  v.decisions.GetScheme(scheme, id);
  CreateDecisionsList(list, scheme);
}
void fill_decisions(ListViews& v, ListModel& list) {
  std::string scheme, units;
  int id = -1;
  v.decisions.GetScheme(scheme, id);
  v.decisions.GetUnits(units);
  FillDecisions(list, units, id, v.bar.loops(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}
// The units stored here are the ones fill_decisions reads back with GetUnits.
void filter_decisions(ListViews& v) { v.decisions.SetUnits(tree_filter(v)); }

void create_spec_comments(ListViews&, ListModel& list) { CreateSpecCommentsList(list); }
void fill_spec_comments(ListViews& v, ListModel& list) {
  FillSpecComments(list, v.bar.loops(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}

// letter, control, tab title, caption, tool tip, tool picture;
// View command, tree command, rule, dialog;
// rebuilt, records, shows last row, popup {shown, row dialogs, sorts, sheet rows},
// the rows' usages; create, fill, tree filter.
const std::vector<ListKind> kinds = {
    {output_list, 142, "Output", "Output", "Output", "wxART_REPORT_VIEW",
     ID_VIEW_OUTPUT, 0, database_views_on, ListDialog::none,
     false, false, true, {false, false, false, false}, RowUsages::none,
     create_output, nullptr, nullptr},
    {'V', 135, "Variables", "Variables list", "Variables", "wxART_LIST_VIEW",
     ID_VIEW_VARIABLES, ID_TREE_VARIABLES, database_views_on, ListDialog::var_columns,
     true, true, false, {true, false, true, false}, RowUsages::none,
     create_variables, fill_variables, filter_variables},
    {'H', 139, "Characteristics", "Characteristics", "Characteristics", "wxART_FIND",
     ID_VIEW_CHARACTERISTICS, ID_TREE_CHARACTERISTICS, database_views_on, ListDialog::characteristics,
     true, true, false, {true, true, true, true}, RowUsages::program,
     create_characteristics, fill_characteristics, filter_characteristics},
    {'D', 148, "Decisions", "Decisions", "Decisions", "wxART_TIP",
     ID_VIEW_DECISIONS, ID_TREE_DECISIONS, version_views_on, ListDialog::decisions,
     true, true, false, {true, true, false, false}, RowUsages::reasons,
     create_decisions, fill_decisions, filter_decisions},
    {'S', 150, "Spec comments", "Comments", nullptr, nullptr,
     ID_VIEW_SPEC_COMMENTS, 0, database_views_on, ListDialog::none,
     false, true, false, {true, true, true, false}, RowUsages::none,
     create_spec_comments, fill_spec_comments, nullptr},
};

}  // namespace

// The table is built during static initialisation, so initialisers of globals in other source
// files must not rely on it.
const std::vector<ListKind>& list_kinds() { return kinds; }

// Callers have to expect nullptr: the 'U' that stands for no focused tab ends here without a
// match.
const ListKind* list_kind(char letter) {
  for (const ListKind& k : kinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

// Only the Characteristics row has sheet_rows set, so for any other list this is false whatever
// pu_mode is.
bool row_is_unit(const ListKind* k, int pu_mode) { return k != nullptr && k->popup.sheet_rows && pu_mode == 0; }

// The match is exact and on the tab title, not the caption: "Spec comments" finds its row,
// "Comments" finds none.
const ListKind* list_kind_of_title(const std::string& title) {
  for (const ListKind& k : kinds)
    if (title == k.title) return &k;
  return nullptr;
}

const ListKind* list_kind_of_command(int command) {
  // A tree command of 0 means none. Without that test a command of 0 would match a list that has
  // no tree command.
  for (const ListKind& k : kinds)
    if (command == k.view_command || (k.tree_command != 0 && command == k.tree_command)) return &k;
  return nullptr;
}

}  // namespace txm::vismodels
