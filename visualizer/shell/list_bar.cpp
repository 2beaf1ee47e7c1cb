/*
 * Draws the list bar's model as notebook pages and carries the user's focused tab and selected
 * rows back into it. ShowTabs destroys and rebuilds every page, so list pointers from GetTabList
 * do not survive it, and a selection not yet taken by TakeSelection is lost. Window tabs are
 * matched to model tabs by letter, which is worked out from the page title.
 */
#include "visualizer/shell/list_bar.h"

#include <algorithm>

#include <wx/sizer.h>

#include "visualizer/models/list_kinds.h"
#include "visualizer/shell/bar_sizes.h"
#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

namespace {

wxString ui(const std::string& s) { return wxString::FromUTF8(display_utf8(s)); }

wxListCtrl* make_list(wxWindow* parent, const vismodels::ListKind& kind, const vismodels::ListModel& model) {
  // Made at the page's present size, so that it is never drawn smaller.
  const wxSize size = parent->GetClientSize();
  const wxSize min = bar_page_min_size();
  auto* list = new wxListCtrl(parent, kind.control, wxDefaultPosition,
                              wxSize(std::max(size.x, min.x), std::max(size.y, min.y)), wxLC_REPORT);
  list->SetMinSize(min);
  const auto& columns = model.columns();
  for (size_t c = 0; c < columns.size(); ++c)
    list->InsertColumn(static_cast<long>(c), ui(columns[c].header), wxLIST_FORMAT_LEFT, columns[c].width);
  for (int r = 0; r < model.rows(); ++r) {
    // Every row gets an item, even one without cells, so item numbers stay equal to the model's
    // row numbers; TakeSelection depends on that. Cells beyond the last column are dropped.
    const auto& row = model.row(r);
    const long item = list->InsertItem(r, row.cells.empty() ? wxString() : ui(row.cells[0]));
    // The main frame reads this number back on a double click to find the row's record.
    list->SetItemData(item, row.item_data);
    for (size_t c = 1; c < row.cells.size() && c < columns.size(); ++c)
      list->SetItem(item, static_cast<long>(c), ui(row.cells[c]));
    if (row.selected) list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  if (kind.shows_last_row && model.rows() > 0) list->EnsureVisible(model.rows() - 1);
  return list;
}

}  // namespace

CListBar::CListBar(wxWindow* parent, vismodels::CListBar& model) : wxPanel(parent, wxID_ANY), model_(model) {
  notebook_ = new wxAuiNotebook(this, 144, wxDefaultPosition, wxDefaultSize, wxAUI_NB_BOTTOM | wxAUI_NB_SCROLL_BUTTONS);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook_, 1, wxEXPAND);
  SetSizer(sizer);
  SetMinSize(bar_min_size(notebook_));
  notebook_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CListBar::OnPageChanged, this);
}

void CListBar::ShowTabs() {
  // Removing, adding and selecting pages can raise page-changed events; without the flag
  // OnPageChanged would move the model's focus while the tabs are half built.
  syncing_ = true;
  notebook_->DeleteAllPages();
  for (int i = 0; i < model_.GetTabCount(); ++i) {
    const vismodels::ListKind* kind = vismodels::list_kind(model_.GetTabLetter(i));
    if (kind) notebook_->AddPage(make_list(notebook_, *kind, model_.list(kind->letter)), ui(kind->title), false);
  }
  for (int i = 0; i < GetTabCount(); ++i)
    if (model_.GetTabLetter(i) == model_.FocusedLetter()) notebook_->SetSelection(static_cast<size_t>(i));
  syncing_ = false;
}

char CListBar::GetTabLetter(int index) const {
  // Covers the -1 that CurrentTab gives when there are no pages.
  if (index < 0 || index >= GetTabCount()) return 'U';
  return vismodels::list_tab_letter(notebook_->GetPageText(static_cast<size_t>(index)).utf8_string());
}

wxListCtrl* CListBar::GetTabList(int index) const {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  return dynamic_cast<wxListCtrl*>(notebook_->GetPage(static_cast<size_t>(index)));
}

void CListBar::TakeSelection() {
  const int current = CurrentTab();
  const char letter = GetTabLetter(current);
  int index = 0;
  if (!model_.FindTab(letter, index)) return;
  model_.SelectTab(index);
  wxListCtrl* list = GetTabList(current);
  vismodels::ListModel& rows = model_.list(letter);
  // Stops at the shorter of the two, so rows present on one side only are left alone.
  for (int r = 0; list && r < rows.rows() && r < list->GetItemCount(); ++r)
    rows.SetSelected(r, list->GetItemState(r, wxLIST_STATE_SELECTED) != 0);
}

int CListBar::ColumnAt(wxListCtrl* list, int x) {
  // Starts left of the view by the scrolled distance. With widths 100 and 50 and a scroll position
  // of 30, the columns span -30 to 70 and 70 to 120, so x = 80 gives column 1 and x = 120 gives
  // -1.
  int left = -list->GetScrollPos(wxHORIZONTAL);
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    const int w = list->GetColumnWidth(c);
    if (x >= left && x < left + w) return c;
    left += w;
  }
  return -1;
}

// A tab the user picks becomes the model's focused tab; the frame hears of
// it after the bar (the pane's caption follows).
void CListBar::OnPageChanged(wxBookCtrlEvent& e) {
  // Returning without Skip also keeps the event from the frame, so a rebuild does not touch the
  // pane's caption.
  if (syncing_ || e.GetSelection() < 0) return;
  int index = 0;
  if (model_.FindTab(GetTabLetter(e.GetSelection()), index)) model_.SelectTab(index);
  e.Skip();
}

}  // namespace txm::visualizer
