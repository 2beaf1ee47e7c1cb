/*
 * Keeps three tree models and a row of tabs, and works out what the selected item lets the user
 * do. Tabs are stored as kind letters beside the index of the focused one; an index out of range
 * reads as 'U', which the selection queries take as no tree. The fill methods walk the database
 * reader and keep record indexes in the items they insert. The selection methods hand such an
 * index back to the reader for four fields, from which come the Open and Go To choices and the
 * file and line.
 */
#include "visualizer/models/tree_bar.h"

#include "visualizer/core/messages.h"
#include "visualizer/models/call_walk.h"
#include "visualizer/models/tab_strip.h"

namespace txm::vismodels {

char tree_tab_kind(const std::string& text) {
  if (text == "Project") return 'R';
  if (text == "PU") return 'P';
  if (text == "Calls") return 'C';
  return 'U';
}

std::string tree_tab_text(char kind) {
  switch (kind) {
    case 'R':
      return "Project";
    case 'P':
      return "PU";
    case 'C':
      return "Calls";
  }
  return "";
}

std::string tree_caption(char kind) {
  switch (kind) {
    case 'R':
      return "Project tree";
    case 'P':
      return "Program units tree";
    case 'C':
      return "Calls tree";
  }
  return "";
}

// Any kind but 'C' and 'P' gives the project tree, 'U' included, so callers test for 'U' before
// asking.
TreeModel& CTreeBar::tree(char kind) { return kind == 'C' ? calls_ : kind == 'P' ? units_ : project_; }
const TreeModel& CTreeBar::tree(char kind) const { return kind == 'C' ? calls_ : kind == 'P' ? units_ : project_; }

bool CTreeBar::FindTab(char kind, int& index) const { return find_tab(tabs_, kind, index); }

// Returns the existing tab's index when the kind is already there. The focus does not change;
// SelectTab does that.
int CTreeBar::AddTree(char kind) {
  int index = 0;
  if (FindTab(kind, index)) return index;
  tabs_.push_back(kind);
  return GetTabCount() - 1;
}

void CTreeBar::SelectTab(int index) {
  if (index >= 0 && index < GetTabCount()) focused_tab_ = index;
}

char CTreeBar::GetTabKind(int index) const {
  return index >= 0 && index < GetTabCount() ? tabs_[static_cast<size_t>(index)] : 'U';
}

char CTreeBar::FocusedKind() const { return GetTabKind(focused_tab_); }

// With tabs R, P, C and R focused, R goes, C (the last) takes the focus, the caption becomes
// "Calls tree" and 3 is returned. With no tab focused nothing closes and the count comes back with
// an empty caption. The tree's items stay; RemoveTrees is what clears them.
int CTreeBar::CloseCurrentTab(std::string& caption) {
  caption.clear();
  const int n = GetTabCount();
  if (focused_tab_ < 0 || focused_tab_ >= n) return n;
  tabs_.erase(tabs_.begin() + focused_tab_);
  focused_tab_ = -1;
  if (n > 1) {
    focused_tab_ = GetTabCount() - 1;
    caption = tree_caption(FocusedKind());
  }
  return n;
}

bool CTreeBar::OnCloseTab() {
  std::string caption;
  const int before = CloseCurrentTab(caption);
  return after_close_tab(before, caption, caption_, visible_);
}

void CTreeBar::RemoveTrees() {
  for (char k : {'C', 'P', 'R'}) tree(k).Clear();
  tabs_.clear();
  focused_tab_ = -1;
}

// The empty test keeps the division from a zero count. A width of 300 with three tabs gives 98.
int CTreeBar::TabWidth(int width) const { return tabs_.empty() ? 0 : width / GetTabCount() - 2; }

bool CTreeBar::FillFilesAndPU(viscore::CReadGeneralRouts& routs) {
  units_.Clear();
  const int root = units_.InsertItem("Files and PU", 0);
  int file_id = 0, file_rec = 0;
  std::string file;
  // GetNextPU takes no file argument and works from the reader's position, so a file's units are
  // read before the walk moves to the next file.
  for (int more = routs.GetFirstFile(file_id, file, file_rec); more; more = routs.GetNextFile(file_id, file, file_rec)) {
    for (int c : units_.node(root).children)
      if (units_.node(c).text == file) {
        viscore::show_message("Incorrect data base");
        return false;
      }
    const int item = units_.InsertItem(file, file_rec, root);
    int id, line, last, unit_root, record;
    std::string name;
    while (routs.GetNextPU(id, name, line, last, unit_root, record)) units_.InsertItem(name, record, item);
  }
  return true;
}

void CTreeBar::ShowProject(const viscore::ProjectTree& project, viscore::CReadGeneralRouts* routs) {
  project_.Clear();
  if (!project.HasRoot()) return;
  const int root = project_.InsertItem("Project", 0);
  const int sources = project_.InsertItem("Source files", 0, root);
  for (const std::string& f : project.Files()) {
    int record = 0;
    int file_id = 0, file_rec = 0;
    std::string file;
    // The record stays 0 without a reader or when no database file has exactly this name; the
    // search ends at the first match.
    if (routs != nullptr)
      for (int more = routs->GetFirstFile(file_id, file, file_rec); more && record == 0;
           more = routs->GetNextFile(file_id, file, file_rec))
        if (file == f) record = file_rec;
    project_.InsertItem(f, record, sources);
  }
}

int CTreeBar::SelectedProjectFile() const {
  if (FocusedKind() != 'R' || project_.GetSelectedCount() != 1) return -1;
  const int item = project_.GetFirstSelectedItem();
  const int parent = project_.GetParent(item);
  // Source files sit on the third level, under "Project" and "Source files". An item without a
  // grandparent is one of those two headings and names no file.
  if (parent == TreeModel::none || project_.GetParent(parent) == TreeModel::none) return -1;
  const std::vector<int>& siblings = project_.node(parent).children;
  // ShowProject inserts the files in the order of project.Files(), so the position among the
  // siblings is the index in that list.
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == item) return static_cast<int>(i);
  return -1;
}

void CTreeBar::FillCalls(viscore::CReadGeneralRouts& routs) {
  calls_.Clear();
  std::vector<int> path{calls_.InsertItem("Calls", 0)};
  walk_window(routs, 0,
              {[&](int record, int depth, int) {
                 int f2, f3, callee, f1;
                 routs.GetRecord(record, f2, f3, callee, f1);
                 std::string name;
                 int line = -1, unit_record = 0;
                 routs.GetPUById(callee, name, line, unit_record);
                 // The path holds the items from the "Calls" root down to the last call, and
                 // cutting it to the depth leaves the new item's parent at the back. After calls
                 // at depths 1 and 2 it has three entries; another call at depth 1 cuts it to the
                 // root. The depth must therefore be at least 1, or there would be no parent to
                 // read.
                 path.resize(static_cast<size_t>(depth));
                 path.push_back(calls_.InsertItem(name, record, path.back()));
               },
               nullptr});
}

int CTreeBar::GetSelectedCount() const {
  const char k = FocusedKind();
  return k == 'U' ? 0 : tree(k).GetSelectedCount();
}

std::vector<SelectedTreeItem> CTreeBar::SelectedItems() const {
  std::vector<SelectedTreeItem> out;
  const char k = FocusedKind();
  if (k == 'U') return out;
  const TreeModel& t = tree(k);
  for (int i = t.GetFirstSelectedItem(); i != TreeModel::none; i = t.GetNextSelectedItem(i))
    out.push_back({t.node(i).text + ";", t.GetParent(i) == TreeModel::none, t.node(i).data});
  return out;
}

// Gives -1 unless exactly one item of the focused tree is selected, which is what callers test
// before using the record.
int CTreeBar::selected_record() const {
  const char k = FocusedKind();
  if (k == 'U' || tree(k).GetSelectedCount() != 1) return -1;
  return tree(k).node(tree(k).GetFirstSelectedItem()).data;
}

void CTreeBar::GetSelectionKinds(const viscore::CReadGeneralRouts& routs, int& open, int& go_to) const {
  open = go_to = 0;
  const char k = FocusedKind();
  if (k == 'U' || tree(k).GetSelectedCount() != 1) return;
  const TreeModel& t = tree(k);
  const int item = t.GetFirstSelectedItem();
  if (t.GetParent(item) == TreeModel::none) return;
  // Both start allowed and the tests below run in order, a later match overriding an earlier one.
  // A project item with an all-zero record is first denied both, then gets Open back if its text
  // has a dot after the first character, as "nest.for" has.
  open = go_to = 1;
  int f2, f3, f0, f1;
  routs.GetRecord(t.node(item).data, f2, f3, f0, f1);
  if (f0 == 0 && f1 == 0 && f2 == 0 && f3 == 0) open = go_to = 0;
  const std::string& text = t.node(item).text;
  if (f0 == 0 && f1 == 0 && k == 'R' && text.find('.', 1) != std::string::npos) {
    open = 1;
    go_to = 0;
  }
  if (f2 == 0 && f3 == 0 && f1 == 1) {
    open = 1;
    go_to = 0;
  }
  if (f0 > 0 && f1 >= 1 && f3 > 0) {
    open = 0;
    go_to = 1;
  }
}

void CTreeBar::OnTreeSelChanged(const viscore::CReadGeneralRouts& routs, viscore::UiFlags& flags) const {
  GetSelectionKinds(routs, flags.canOpenFile, flags.canGoToFile);
  flags.dbViews = flags.dbViews ? 1 : 0;
}

bool CTreeBar::ShowContextMenu(const viscore::CReadGeneralRouts& routs, viscore::UiFlags& flags) const {
  OnTreeSelChanged(routs, flags);
  const char k = FocusedKind();
  const bool call = !(k == 'R' || k == 'P' || GetSelectedCount() > 1);
  flags.canGoToCall = call ? 1 : 0;
  return call;
}

void CTreeBar::GetSelectedFileName(const viscore::CReadGeneralRouts& routs, std::string& name, int& line) const {
  name.clear();
  line = -1;
  const int record = selected_record();
  if (!VIS_CHECK(record >= 0)) return;
  int f2, f3, f0, f1;
  routs.GetRecord(record, f2, f3, f0, f1);
  name = routs.GetFileNameOfPU(f0);
  line = f1;
}

CTreeBar::DblClk CTreeBar::OnTreeDblClk(const viscore::CReadGeneralRouts& routs) const {
  int open = 0, go_to = 0;
  GetSelectionKinds(routs, open, go_to);
  // Open wins when the selection allows both.
  if (open) return DblClk::open_files;
  if (go_to) return DblClk::go_to;
  return DblClk::nothing;
}

// Reads the f2 and f3 pair where GetSelectedFileName reads f0 and f1. FillCalls names a call item
// by f0, the callee, so on the Calls tab the two methods give different places for the same item.
void CTreeBar::GetSelectedCallFile(const viscore::CReadGeneralRouts& routs, std::string& name, int& line) const {
  name.clear();
  line = -1;
  const int record = selected_record();
  if (!VIS_CHECK(record >= 0 && FocusedKind() == 'C')) return;
  int f2, f3, f0, f1;
  routs.GetRecord(record, f2, f3, f0, f1);
  name = routs.GetFileNameOfPU(f2);
  line = f3;
}

}  // namespace txm::vismodels
