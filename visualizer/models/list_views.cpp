/*
 * Carries out the commands that open, filter and reset lists and that open a selected row's
 * dialogs, taking what differs between lists from the list table. OnTreeList only stores the
 * units, so OnViewList has to follow before rows show them. The dialogs belong to the views, and a
 * returned pointer is valid only until the next such command replaces its dialog.
 */
#include "visualizer/models/list_views.h"

#include "visualizer/models/list_kinds.h"

namespace txm::vismodels {

namespace {

// The old tab of the letter goes, so the list is made with the columns now
// chosen; the new tab is appended and focused.
ListModel& fresh_tab(ListViews& v, char letter) {
  int index = 0;
  if (v.bar.FindTab(letter, index)) {
    // CloseCurrentTab acts on the focused tab, so this one is focused first. Closing also destroys
    // the columns, which lets create make new ones.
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

void OnViewList(ListViews& v, char letter, bool ok) {
  const ListKind* k = list_kind(letter);
  if (k == nullptr || !ok) return;
  ListModel& list = k->rebuilt ? fresh_tab(v, letter) : v.bar.list(letter);
  k->create(v, list);
  show_tab(v, letter);
  // The reference is still good after the tab was closed or added, since the list's map entry is
  // emptied but not removed. Output has no fill, as create has already written its lines.
  if (k->fill) k->fill(v, list);
}

void OnTreeList(ListViews& v, char letter) {
  const ListKind* k = list_kind(letter);
  if (k != nullptr && k->take_tree_filter) k->take_tree_filter(v);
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
  // The callback captures the frame and not the views, so the frame must outlive the dialog.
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
    // A step opens a source only if the selected row yields a file name.
    step.open = !step.file.empty();
  }
  return step;
}

}  // namespace txm::vismodels
