// The tree bar without its windows: the Project tree, the program-units
// tree ("Files and PU") and the Calls tree, each a tree model whose items
// carry their record indexes; the tabs by kind ('R' Project, 'P' PU,
// 'C' Calls); what the selection allows (Open, Go To, Go to call).
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/project_tree.h"
#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/ui_flags.h"
#include "visualizer/models/tree_model.h"

namespace txm::vismodels {

// A tab's kind by its text alone: "Project" 'R', "PU" 'P', "Calls" 'C',
// any other 'U'.
char tree_tab_kind(const std::string& text);
// The tab text and the bar caption of a kind.
std::string tree_tab_text(char kind);
std::string tree_caption(char kind);

struct SelectedTreeItem {
  std::string text;  // the item's text followed by ";"
  bool root = false;
  int record = 0;
};

class CTreeBar {
 public:
  TreeModel& tree(char kind);
  const TreeModel& tree(char kind) const;

  // Tabs: a tab of a kind is added once; SelectTab focuses it.
  bool FindTab(char kind, int& index) const;
  int AddTree(char kind);
  void SelectTab(int index);
  int GetTabCount() const { return static_cast<int>(tabs_.size()); }
  char GetTabKind(int index) const;
  char FocusedKind() const;
  // The tab count before; the caption of the tab now focused when any remain.
  int CloseCurrentTab(std::string& caption);
  // The close button: false when the bar hides (its last tab closed).
  bool OnCloseTab();
  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  const std::string& caption() const { return caption_; }
  void RemoveTrees();
  // Tab width on a bar of the given width.
  int TabWidth(int width) const;

  // "Incorrect data base" (and false) at a file name that repeats; the
  // items before it stay.
  bool FillFilesAndPU(viscore::CReadGeneralRouts& routs);
  // The Project tree drawn from the project's files. With a reader (the
  // files came from the database) each file item carries its file record;
  // files added from a project carry none.
  void ShowProject(const viscore::ProjectTree& project, viscore::CReadGeneralRouts* routs = nullptr);
  void FillCalls(viscore::CReadGeneralRouts& routs);
  // The index in the project's files of the selected source file of the
  // focused Project tab; -1 when the selection names none.
  int SelectedProjectFile() const;

  // Focused tree: its selection.
  int GetSelectedCount() const;
  std::vector<SelectedTreeItem> SelectedItems() const;
  void GetSelectionKinds(const viscore::CReadGeneralRouts& routs, int& open, int& go_to) const;
  // A selection change: Open and Go To into the frame's flags, dbViews kept.
  void OnTreeSelChanged(const viscore::CReadGeneralRouts& routs, viscore::UiFlags& flags) const;
  // The popup: the flags as on a selection change; true when "Go to call"
  // is offered (only on the Calls tab with at most one item selected).
  bool ShowContextMenu(const viscore::CReadGeneralRouts& routs, viscore::UiFlags& flags) const;
  // File and line of the single selected unit or call; empty for none.
  void GetSelectedFileName(const viscore::CReadGeneralRouts& routs, std::string& name, int& line) const;
  void GetSelectedCallFile(const viscore::CReadGeneralRouts& routs, std::string& name, int& line) const;

  // A double click: what the frame is asked to do (the item neither
  // expands nor collapses).
  enum class DblClk { nothing, open_files, go_to };
  DblClk OnTreeDblClk(const viscore::CReadGeneralRouts& routs) const;

 private:
  int selected_record() const;

  TreeModel project_, units_, calls_;
  std::vector<char> tabs_;
  int focused_tab_ = -1;
  bool visible_ = false;
  std::string caption_;
};

}  // namespace txm::vismodels
