#include "visualizer/models/list_views.h"

#include "visualizer/models/characteristics_list.h"
#include "visualizer/models/decisions_list.h"
#include "visualizer/models/spec_comments_list.h"
#include "visualizer/models/variables_list.h"

namespace txm::vismodels {

namespace {

// The old tab of the letter goes, so the list is made with the columns now
// chosen; the new tab is appended and focused.
ListModel& fresh_tab(ListViews& v, char letter) {
  int index = 0;
  if (v.bar.FindTab(letter, index)) {
    v.bar.SelectTab(index);
    std::string caption;
    v.bar.CloseCurrentTab(caption);
  }
  return v.bar.list(letter);
}

void show_tab(ListViews& v, char letter) {
  int index = 0;
  if (!v.bar.FindTab(letter, index)) index = v.bar.AddTab(letter);
  v.bar.SelectTab(index);
  v.bar.set_visible(true);
}

}  // namespace

void OnViewVariables(ListViews& v, bool ok) {
  if (!ok) return;
  ListModel& list = fresh_tab(v, 'V');
  const VariableColumns chosen = v.columns.Chosen();
  CreateVariablesList(list, chosen);
  show_tab(v, 'V');
  FillVariables(list, chosen, v.columns.GetPUName(), v.bar.vars(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}

void OnViewCharacteristics(ListViews& v, bool ok) {
  if (!ok) return;
  ListModel& list = fresh_tab(v, 'H');
  const CharacteristicsSettings s = v.sheet.Settings();
  CreateCharacteristicsList(list, s);
  show_tab(v, 'H');
  FillCharacteristics(list, s, v.bar.loops(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}

void OnViewDecisions(ListViews& v, bool ok) {
  if (!ok) return;
  ListModel& list = fresh_tab(v, 'D');
  std::string scheme, units;
  int id = -1;
  v.decisions.GetScheme(scheme, id);
  v.decisions.GetUnits(units);
  CreateDecisionsList(list, scheme);
  show_tab(v, 'D');
  FillDecisions(list, units, id, v.bar.loops(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}

void OnViewSpecComments(ListViews& v) {
  ListModel& list = v.bar.list('S');
  CreateSpecCommentsList(list);
  show_tab(v, 'S');
  FillSpecComments(list, v.bar.loops(), v.frame.GetRoutinesReader(), v.frame.app().db_name);
}

void OnViewOutput(ListViews& v) {
  v.bar.CreateOutputList(v.frame.OutputLines());
  show_tab(v, 'O');
}

void OnTreeVariables(ListViews& v) {
  v.columns.SetPUName(GetTreeSelectionFilter(v.trees.SelectedItems(), v.frame.GetRoutinesReader()));
}

void OnTreeCharacteristics(ListViews& v) {
  const std::string filter = GetTreeSelectionFilter(v.trees.SelectedItems(), v.frame.GetRoutinesReader());
  if (filter != v.sheet.GetFilter()) v.sheet.SetFilter(filter);
}

void OnTreeDecisions(ListViews& v) {
  v.decisions.SetUnits(GetTreeSelectionFilter(v.trees.SelectedItems(), v.frame.GetRoutinesReader()));
}

void ResetListsAndFilters(ListViews& v) {
  v.bar.ResetAll();
  v.sheet.ResetFilter();
  v.columns.SetPUName("for all");
  v.decisions.SetUnits("for all");
}

CUserComment* OnComment(ListViews& v) {
  char letter = 0;
  const int id = v.bar.GetSelectedLoopOrPU(v.frame.GetRoutinesReader(), letter);
  viscore::FrameState& frame = v.frame;
  v.comment = std::make_unique<CUserComment>(frame.app().db_name, [&frame] { frame.CommentSaved(); });
  v.comment->OnInitDialog(id, letter, v.sheet.GetPuMode());
  return v.comment.get();
}

CUsageVariables* OnUsageVariables(ListViews& v) {
  char letter = 0;
  const int id = v.bar.GetSelectedLoopOrPU(v.frame.GetRoutinesReader(), letter);
  v.usage = std::make_unique<CUsageVariables>();
  v.usage->OnInitDialog(v.frame.app().db_name, id, letter, v.sheet.GetPuMode());
  return v.usage.get();
}

UsageStep StepUsage(ListViews& v, bool read_side) {
  UsageStep step;
  if (!v.usage) return step;
  step = v.usage->OnGoTo(read_side ? v.usage->read_side : v.usage->write_side);
  if (step.open) {
    int line = -1;
    v.bar.GetSelectedSource(v.frame.GetRoutinesReader(), step.file, line);
    step.open = !step.file.empty();
  }
  return step;
}

}  // namespace txm::vismodels
