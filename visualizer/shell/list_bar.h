// The bar at the bottom of the main frame: a notebook with tabs at the
// bottom, one report list per tab ('O' Output, 'V' Variables,
// 'H' Characteristics, 'D' Decisions, 'S' Spec comments).
#pragma once

#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include "visualizer/models/list_model.h"

namespace txm::visualizer {

struct ListKind {
  char letter;
  int list_id;        // control id of the list
  const char* title;  // tab title
  const char* caption;
};

// The table of the five lists; nullptr for another letter.
const ListKind* list_kind(char letter);
// A tab's letter from its title alone: 'U' for a title of none of the five.
char list_letter_of_title(const std::string& title);

class CListBar : public wxPanel {
 public:
  explicit CListBar(wxWindow* parent);

  // The Output tab from the given lines; the last one scrolled into view.
  void CreateOutputList(const std::vector<std::string>& lines);
  // The tab of the letter shows the model (the old tab of the letter is
  // closed first, so the new one stands last).
  void ShowList(char letter, const vismodels::ListModel& model);

  // (found, index): the index is the tab count when not found.
  bool FindTab(char letter, int& index) const;
  void SelectTab(int index);
  int GetTabCount() const { return static_cast<int>(notebook_->GetPageCount()); }
  char GetTabLetter(int index) const;
  wxListCtrl* GetTabList(int index) const;
  int CurrentTab() const { return notebook_->GetSelection(); }
  // Closes the focused tab; gives the tab count before and the caption of
  // the tab focused now (empty when none is left).
  int CloseCurrentTab(std::string& caption);
  // Every tab closed.
  void ResetAll();
  // Caption of the focused tab, empty when none.
  std::string CurrentCaption() const;

  wxNotebook* notebook() const { return notebook_; }
  // The rows of the tab's list drawn again from the model (after a sort or
  // a deletion), in place.
  void RefillList(int index, const vismodels::ListModel& model);
  // The column under x (client coordinates of the list), -1 past the last;
  // GTK's lists do not tell the column of a hit.
  static int ColumnAt(wxListCtrl* list, int x);

 private:
  static void fill_rows(wxListCtrl* list, const vismodels::ListModel& model);
  wxListCtrl* make_list(char letter, bool full_row);
  int add_tab(wxListCtrl* list, char letter);

  wxNotebook* notebook_;
};

}  // namespace txm::visualizer
