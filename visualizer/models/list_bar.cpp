/*
 * Keeps the bar's lists in a map by letter and its tabs in a separate vector, so a list can hold
 * rows while it has no tab. The focused tab's letter picks the list that sorting, deleting, the
 * popup and the source look-ups act on. The focus is an index into the tab vector, so code that
 * erases a tab has to set it again; -1 means no focus. The look-ups take a selected row's item
 * data as a record index and ask the given reader for the file, line or id.
 */
#include "visualizer/models/list_bar.h"

#include <algorithm>

#include "visualizer/core/item_list.h"
#include "visualizer/core/messages.h"
#include "visualizer/core/pu_filter.h"
#include "visualizer/models/list_kinds.h"
#include "visualizer/models/list_sort.h"
#include "visualizer/models/tab_strip.h"

namespace txm::vismodels {

char list_tab_letter(const std::string& title) {
  const ListKind* k = list_kind_of_title(title);
  return k ? k->letter : 'U';
}

std::string list_tab_title(char letter) {
  const ListKind* k = list_kind(letter);
  return k ? k->title : "";
}

std::string list_caption(char letter) {
  const ListKind* k = list_kind(letter);
  return k ? k->caption : "";
}

void CListBar::SetVersionCount(int value) {
  vars_.SetCheckStyle(value);
  loops_.SetListStyle(value);
}

void CListBar::CreateOutputList(const std::vector<std::string>& lines) {
  ListModel& out = lists_[output_list];
  // Destroy clears this flag when the tab is closed, so the columns are made again here. While it
  // is set only the rows are replaced, as adding the columns again would double them.
  if (!out.exists()) {
    out.set_exists(true);
    out.AddColumn("     ", 500);
    out.AddColumn("     ", 0);
  }
  out.DeleteAllItems();
  for (const std::string& line : lines) out.AppendRow(line, 0);
}

bool CListBar::FindTab(char letter, int& index) const { return find_tab(tabs_, letter, index); }

int CListBar::AddTab(char letter) {
  int index = 0;
  // A tab that is already there moves to the end instead of appearing twice. The focus index is
  // left alone, so the caller has to select the returned index next.
  if (FindTab(letter, index)) {
    tabs_.erase(tabs_.begin() + index);
  }
  tabs_.push_back(letter);
  caption_ = list_caption(letter);
  return GetTabCount() - 1;
}

void CListBar::SelectTab(int index) {
  if (index < 0 || index >= GetTabCount()) return;
  focused_tab_ = index;
  caption_ = list_caption(FocusedLetter());
}

// An index out of range, including the -1 of no focus, gives 'U', which has no row in the list
// table. FocusedLetter relies on this and does no check of its own.
char CListBar::GetTabLetter(int index) const {
  return index >= 0 && index < GetTabCount() ? tabs_[static_cast<size_t>(index)] : 'U';
}

char CListBar::FocusedLetter() const { return GetTabLetter(focused_tab_); }

// Returns the tab count from before the close, also when nothing was focused and nothing changed.
// The caption stays empty unless another tab takes the focus.
int CListBar::CloseCurrentTab(std::string& caption) {
  caption.clear();
  const int n = GetTabCount();
  if (focused_tab_ < 0 || focused_tab_ >= n) return n;
  const char letter = FocusedLetter();
  // The list's window goes with its tab.
  lists_[letter].Destroy();
  tabs_.erase(tabs_.begin() + focused_tab_);
  focused_tab_ = -1;
  if (n > 1) {
    // The last remaining tab gets the focus, whichever was closed: with n = 3 two tabs are left
    // and the index is 1.
    focused_tab_ = n - 2;
    caption = list_caption(FocusedLetter());
  }
  return n;
}

bool CListBar::OnCloseTab() {
  std::string caption;
  const int before = CloseCurrentTab(caption);
  return after_close_tab(before, caption, caption_, visible_);
}

void CListBar::ResetAll() {
  int index = 0;
  for (const ListKind& k : list_kinds())
    if (k.records && FindTab(k.letter, index)) {
      // OnCloseTab works on the focused tab, so the tab must be selected before it is closed.
      SelectTab(index);
      OnCloseTab();
    }
  for (const ListKind& k : list_kinds())
    if (!k.records && FindTab(k.letter, index)) {
      // The rows go but the columns and the created flag stay, so the next CreateOutputList only
      // has to add lines.
      lists_[k.letter].DeleteAllItems();
      tabs_.erase(tabs_.begin() + index);
      focused_tab_ = tabs_.empty() ? -1 : GetTabCount() - 1;
    }
}

// The empty test also prevents a division by zero. With width 400, four tabs get 400 / 4 - 2 = 98
// each, while three would get 131 and are held to 100.
int CListBar::TabWidth(int width) const { return tabs_.empty() ? 0 : std::min(100, width / GetTabCount() - 2); }

const ListModel* CListBar::focused_list() const {
  const char l = FocusedLetter();
  // Uses find because indexing the map would create an empty list for an unknown letter. The sort
  // and delete commands test this result first, and so index the map only with a letter it holds.
  auto it = lists_.find(l);
  return l == 'U' || it == lists_.end() ? nullptr : &it->second;
}

ListMenu CListBar::OnContextMenu(int column, int pu_mode, bool accumulation) {
  ListMenu m;
  if (!visible_) return m;
  const ListKind* k = list_kind(FocusedLetter());
  // Stored before the popup test, so a click on a list without a popup still moves the sort
  // column. A click that hits no column keeps the earlier one.
  if (column >= 0) sort_column_ = column;
  if (k == nullptr || !k->popup.shown) return m;
  m.shown = true;
  const ListModel* list = focused_list();
  if (list != nullptr && list->SelectedRows().size() > 1) m.go_to = m.usage_variables = m.go_to_call = m.comment = false;
  if (!k->popup.row_dialogs) m.usage_variables = m.comment = false;
  if (!k->popup.sorts) m.ascending = m.descending = false;
  // The menu's flags start out true and are only ever cleared here. On a sheet list "go to call"
  // is left only when pu_mode is not 1 and accumulation is off.
  if (k->popup.sheet_rows) {
    if (pu_mode == 0) m.comment = false;
    if (pu_mode == 1 || accumulation) m.go_to_call = false;
  } else {
    m.go_to_call = false;
  }
  return m;
}

void CListBar::OnSortAscending() {
  if (focused_list() != nullptr) SortColumn(lists_[FocusedLetter()], sort_column_, 0);
}

void CListBar::OnSortDescending() {
  if (focused_list() != nullptr) SortColumn(lists_[FocusedLetter()], sort_column_, 1);
}

void CListBar::OnDeleteRows() {
  if (focused_list() != nullptr) lists_[FocusedLetter()].DeleteSelectedRows();
}

void CListBar::GetSelectedSource(const viscore::CReadGeneralRouts& routs, std::string& file, int& line) const {
  file.clear();
  line = -1;
  const ListModel* list = focused_list();
  const ListKind* k = list_kind(FocusedLetter());
  if (list == nullptr || k == nullptr || !k->records) return;
  // Each selected row overwrites the result, so the lowest one in the list wins.
  for (int r : list->SelectedRows()) {
    int f2, f3, f0, f1;
    routs.GetRecord(list->row(r).item_data, f2, f3, f0, f1);
    file = routs.GetFileNameOfPU(f0);
    line = f1;
    VIS_CHECK(!file.empty() && line >= 1);
  }
}

bool CListBar::GetSelectedCallSource(const viscore::CReadGeneralRouts& routs, std::string& file, int& line) const {
  file.clear();
  line = -1;
  const ListModel* list = focused_list();
  const ListKind* k = list_kind(FocusedLetter());
  if (list == nullptr || k == nullptr || !k->popup.sheet_rows || list->SelectedRows().size() != 1) return false;
  int f2, f3, f0, f1;
  routs.GetRecord(list->row(list->SelectedRows()[0]).item_data, f2, f3, f0, f1);
  // The same record serves GetSelectedSource, which takes f0 and f1 from it; the call's place is
  // in f2 and f3. The line may be set even when an empty file name makes the result false.
  file = routs.GetFileNameOfPU(f2);
  line = f3;
  return !file.empty();
}

int CListBar::GetSelectedLoopOrPU(const viscore::CReadGeneralRouts& routs, char& letter) const {
  // Written before the check, so the caller learns the letter even when the result is -1.
  letter = FocusedLetter();
  const ListModel* list = focused_list();
  if (!VIS_CHECK(list != nullptr && list->SelectedRows().size() == 1)) return -1;
  int f2, f3, f0, f1, is_loop;
  routs.GetRecordEx(list->row(list->SelectedRows()[0]).item_data, f2, f3, f0, f1, is_loop);
  return is_loop ? f2 : f0;
}

std::string GetTreeSelectionFilter(const std::vector<SelectedTreeItem>& selection,
                                   viscore::CReadGeneralRouts& routs) {
  if (selection.empty()) return viscore::filter_for_all;
  // One selected root outweighs the other items, so this is settled before any name is collected.
  for (const SelectedTreeItem& s : selection)
    if (s.root) return viscore::filter_for_all;
  std::string filter;
  for (const SelectedTreeItem& s : selection) {
    const std::string name = s.text.substr(0, s.text.size() - 1);
    // The text's last character is not part of the name and has been cut off. A ".f" after the
    // first character marks a source file, so solve.f90 counts as well as solve.f.
    if (s.text.find(".f", 1) == std::string::npos) {
      viscore::append_item(filter, name, ";");
      continue;
    }
    // A source file: its units.
    int file_id = 0, file_rec = 0;
    std::string file;
    for (int more = routs.GetFirstFile(file_id, file, file_rec); more;
         more = routs.GetNextFile(file_id, file, file_rec)) {
      if (file != name) continue;
      int id, line, last, root, record;
      std::string unit;
      while (routs.GetNextPU(id, unit, line, last, root, record))
        if (line > 0) viscore::append_item(filter, unit, ";");
    }
  }
  return filter.empty() ? viscore::filter_for_all : filter;
}

}  // namespace txm::vismodels
