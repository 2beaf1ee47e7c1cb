#include "visualizer/shell/list_bar.h"

#include <array>

#include <wx/sizer.h>

#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

namespace {

constexpr std::array<ListKind, 5> kinds = {{
    {'O', 142, "Output", "Output"},
    {'V', 135, "Variables", "Variables list"},
    {'H', 139, "Characteristics", "Characteristics"},
    {'D', 148, "Decisions", "Decisions"},
    {'S', 150, "Spec comments", "Comments"},
}};

// A squeezed notebook with tabs at the bottom loses its tab strip on GTK:
// each page keeps this much, so the pane can still reach 40 pixels.
const wxSize page_min_size(40, 12);

}  // namespace

const ListKind* list_kind(char letter) {
  for (const auto& k : kinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

char list_letter_of_title(const std::string& title) {
  for (const auto& k : kinds)
    if (title == k.title) return k.letter;
  return 'U';
}

CListBar::CListBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  notebook_ = new wxNotebook(this, 144, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook_, 1, wxEXPAND);
  SetSizer(sizer);
  SetMinSize(wxSize(40, 40));
}

wxListCtrl* CListBar::make_list(char letter, bool full_row) {
  const ListKind* k = list_kind(letter);
  long style = wxLC_REPORT;
  (void)full_row;  // GTK's report lists always select whole rows
  auto* list = new wxListCtrl(notebook_, k ? k->list_id : wxID_ANY, wxDefaultPosition, page_min_size, style);
  list->SetMinSize(page_min_size);
  return list;
}

int CListBar::add_tab(wxListCtrl* list, char letter) {
  const ListKind* k = list_kind(letter);
  notebook_->AddPage(list, k ? k->title : "?", false);
  return GetTabCount() - 1;
}

void CListBar::CreateOutputList(const std::vector<std::string>& lines) {
  int index = 0;
  wxListCtrl* list = nullptr;
  if (FindTab('O', index)) {
    list = GetTabList(index);
    list->DeleteAllItems();
  } else {
    list = make_list('O', false);
    list->InsertColumn(0, "     ", wxLIST_FORMAT_LEFT, 500);
    list->InsertColumn(1, "     ", wxLIST_FORMAT_LEFT, 0);
    index = add_tab(list, 'O');
  }
  for (size_t i = 0; i < lines.size(); ++i)
    list->InsertItem(static_cast<long>(i), wxString::FromUTF8(display_utf8(lines[i])));
  if (!lines.empty()) list->EnsureVisible(static_cast<long>(lines.size() - 1));
  SelectTab(index);
}

void CListBar::ShowList(char letter, const vismodels::ListModel& model) {
  int index = 0;
  if (FindTab(letter, index)) {
    SelectTab(index);
    std::string caption;
    CloseCurrentTab(caption);
  }
  wxListCtrl* list = make_list(letter, true);
  const auto& columns = model.columns();
  for (size_t c = 0; c < columns.size(); ++c)
    list->InsertColumn(static_cast<long>(c), wxString::FromUTF8(display_utf8(columns[c].header)), wxLIST_FORMAT_LEFT,
                       columns[c].width);
  fill_rows(list, model);
  SelectTab(add_tab(list, letter));
}

void CListBar::fill_rows(wxListCtrl* list, const vismodels::ListModel& model) {
  list->DeleteAllItems();
  const size_t columns = model.columns().size();
  for (int r = 0; r < model.rows(); ++r) {
    const auto& row = model.row(r);
    const long item = list->InsertItem(r, row.cells.empty() ? wxString() : wxString::FromUTF8(display_utf8(row.cells[0])));
    list->SetItemData(item, row.item_data);
    for (size_t c = 1; c < row.cells.size() && c < columns; ++c)
      list->SetItem(item, static_cast<long>(c), wxString::FromUTF8(display_utf8(row.cells[c])));
  }
}

void CListBar::RefillList(int index, const vismodels::ListModel& model) {
  if (wxListCtrl* list = GetTabList(index)) fill_rows(list, model);
}

int CListBar::ColumnAt(wxListCtrl* list, int x) {
  int left = -list->GetScrollPos(wxHORIZONTAL);
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    const int w = list->GetColumnWidth(c);
    if (x >= left && x < left + w) return c;
    left += w;
  }
  return -1;
}

bool CListBar::FindTab(char letter, int& index) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (GetTabLetter(i) == letter) {
      index = i;
      return true;
    }
  index = GetTabCount();
  return false;
}

void CListBar::SelectTab(int index) {
  if (index >= 0 && index < GetTabCount()) notebook_->SetSelection(static_cast<size_t>(index));
}

char CListBar::GetTabLetter(int index) const {
  if (index < 0 || index >= GetTabCount()) return 'U';
  return list_letter_of_title(notebook_->GetPageText(static_cast<size_t>(index)).utf8_string());
}

wxListCtrl* CListBar::GetTabList(int index) const {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  return dynamic_cast<wxListCtrl*>(notebook_->GetPage(static_cast<size_t>(index)));
}

int CListBar::CloseCurrentTab(std::string& caption) {
  caption.clear();
  const int n = GetTabCount();
  const int current = CurrentTab();
  if (n == 0 || current < 0) return n;
  notebook_->DeletePage(static_cast<size_t>(current));
  if (n > 1) {
    SelectTab(n - 2);
    caption = CurrentCaption();
  }
  return n;
}

void CListBar::ResetAll() {
  while (GetTabCount() > 0) notebook_->DeletePage(0);
}

std::string CListBar::CurrentCaption() const {
  const ListKind* k = list_kind(GetTabLetter(CurrentTab()));
  return k ? k->caption : std::string();
}

}  // namespace txm::visualizer
