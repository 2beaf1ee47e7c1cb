// The lists of the list bar, one row each: its letter, tab text and
// caption, its View command and tool-bar button, the rule that offers it,
// what its popup offers, and how it is made and filled. The list bar, the
// views and the main frame take every list from this table; a new list is
// a new row (and the View menu's item).
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/ui_flags.h"

namespace txm::vismodels {

class ListModel;
struct ListViews;

// The dialog its View command runs first; only OK builds the tab.
enum class ListDialog { none, var_columns, characteristics, decisions };

// What the popup offers besides "&Go to" and "&Delete rows"; several
// selected rows grey the commands of one row on every list.
struct ListPopup {
  bool shown;        // false: the list has no popup
  bool row_dialogs;  // "&Usage variables" and "&Comment"
  bool sorts;        // "&Ascending sort" and "D&escending sort"
  // Rows as the characteristics sheet arranges them: no "&Comment" on
  // units, "Go to &call" only on the units along the calls.
  bool sheet_rows;
};

// What "&Usage variables" lists for a row.
enum class RowUsages {
  none,
  program,  // the reads and writes of the row's loop or unit
  reasons,  // the accesses named by the reason rows of the row's loop
};

struct ListKind {
  char letter;           // the tab's key
  int control;           // the list control's id
  const char* title;     // the tab's text, by which a tab is known
  const char* caption;   // the bar's caption while its tab is focused
  const char* tool_tip;  // its tool-bar button; nullptr: none
  const char* tool_art;  // the button's picture, by its art-provider id
  int view_command;
  int tree_command;      // the tree popup's command for it; 0: none
  bool (*enabled)(const viscore::UiFlags&);  // for both commands
  ListDialog dialog;
  // The old tab closes first, so that the list is made with the columns
  // now chosen; otherwise its tab stays and the list is refilled.
  bool rebuilt;
  // Rows carry a record of the program-unit reader: a double click and
  // "&Go to" open its source line, and a reset closes the tab as its close
  // button does. Without (the frame's Output lines) a reset only empties
  // the list and drops its tab.
  bool records;
  bool shows_last_row;  // scrolled to its last row when drawn
  ListPopup popup;
  RowUsages usages;
  void (*create)(ListViews&, ListModel&);  // its columns, when not yet made
  void (*fill)(ListViews&, ListModel&);    // nullptr: create fills it
  void (*take_tree_filter)(ListViews&);    // the tree selection as its units
};

// Whether a row of the list stands for a program unit (the sheet's rows
// while it shows units) rather than a loop; a unit's dialogs take its root
// loop.
bool row_is_unit(const ListKind* k, int pu_mode);

// The tab the tool chain writes into.
constexpr char output_list = 'O';

// In the order of the tool bar's buttons.
const std::vector<ListKind>& list_kinds();
// nullptr for none.
const ListKind* list_kind(char letter);
const ListKind* list_kind_of_title(const std::string& title);
// By its View or its tree command.
const ListKind* list_kind_of_command(int command);

}  // namespace txm::vismodels
