// The list bar without its windows: the Output lines, the tabs of the
// lists of the list table (one per letter), the sort column, the greying
// of the list popup, and the source place, loop or unit of the selected
// row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"
#include "visualizer/core/read_vars.h"
#include "visualizer/models/list_model.h"
#include "visualizer/models/tree_bar.h"

namespace txm::vismodels {

// A tab's letter by its title alone, 'U' for a title no list has.
char list_tab_letter(const std::string& title);
std::string list_tab_title(char letter);
std::string list_caption(char letter);

// What the list popup offers.
struct ListMenu {
  bool shown = false;  // the Output tab has no menu
  bool go_to = true, delete_rows = true, usage_variables = true, ascending = true, descending = true,
       go_to_call = true, comment = true;
};

class CListBar {
 public:
  ListModel& list(char letter) { return lists_[letter]; }
  // The bar's own readers, loaded and cleared by each fill.
  viscore::CReadLoops& loops() { return loops_; }
  viscore::CReadVars& vars() { return vars_; }
  // The first version's id, which the readers keep.
  void SetVersionCount(int value);

  // The Output list made again from the frame's Output lines.
  void CreateOutputList(const std::vector<std::string>& lines);

  bool FindTab(char letter, int& index) const;
  // A tab of the letter appended (the list of an existing one is replaced).
  int AddTab(char letter);
  void SelectTab(int index);
  char FocusedLetter() const;
  int GetTabCount() const { return static_cast<int>(tabs_.size()); }
  char GetTabLetter(int index) const;
  int CloseCurrentTab(std::string& caption);
  // The bar's close button: false when the bar hides.
  bool OnCloseTab();
  // Every tab closed (the frame empties its Output lines).
  void ResetAll();
  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  const std::string& caption() const { return caption_; }
  // min(100, width / n - 2) per tab.
  int TabWidth(int width) const;

  // A right click; column is the row cell's column hit, -1 for none.
  ListMenu OnContextMenu(int column, int pu_mode, bool accumulation);
  int sort_column() const { return sort_column_; }
  void OnSortAscending();
  void OnSortDescending();
  void OnDeleteRows();

  // File and line of the last selected row; empty name with none.
  void GetSelectedSource(const viscore::CReadGeneralRouts& routs, std::string& file, int& line) const;
  // The caller's file and the call's line of the selected Characteristics
  // row; false with none or several selected.
  bool GetSelectedCallSource(const viscore::CReadGeneralRouts& routs, std::string& file, int& line) const;
  // The loop id (or routine id) of the single selected row; -1 otherwise.
  int GetSelectedLoopOrPU(const viscore::CReadGeneralRouts& routs, char& letter) const;

 private:
  const ListModel* focused_list() const;

  std::map<char, ListModel> lists_;
  viscore::CReadLoops loops_;
  viscore::CReadVars vars_;
  std::vector<char> tabs_;
  int focused_tab_ = -1;
  int sort_column_ = 0;
  bool visible_ = false;
  std::string caption_;
};

// The tree bar's selection as a program-units filter: "for all" without a
// selection or with a root selected; otherwise each unit name with ";",
// a source file giving its units, each unit once.
std::string GetTreeSelectionFilter(const std::vector<SelectedTreeItem>& selection,
                                   viscore::CReadGeneralRouts& routs);

}  // namespace txm::vismodels
