/*
 * Keeps a notebook of three trees in step with the tree bar's model, which decides which tabs
 * exist and which has the focus. Changes made by the program go to the model first, and ShowTabs()
 * then rebuilds the pages from it. A tab picked by the user travels the other way, through
 * OnPageChanged(), with syncing_ keeping the two directions apart.
 */
#include "visualizer/shell/tree_bar.h"

#include <wx/sizer.h>

#include "visualizer/shell/bar_sizes.h"

namespace txm::visualizer {

CTreeBar::CTreeBar(wxWindow* parent, vismodels::CTreeBar& model) : wxPanel(parent, wxID_ANY), model_(model) {
  notebook_ = new wxAuiNotebook(this, 134, wxDefaultPosition, wxDefaultSize, wxAUI_NB_BOTTOM | wxAUI_NB_SCROLL_BUTTONS);
  calls_ = new CTreeCtrlEx(notebook_, 138, model_.tree('C'));
  units_ = new CTreeCtrlEx(notebook_, 132, model_.tree('P'));
  project_ = new CTreeCtrlEx(notebook_, 149, model_.tree('R'));
  for (auto* t : {calls_, units_, project_}) {
    t->Hide();
    t->SetMinSize(bar_page_min_size());
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook_, 1, wxEXPAND);
  SetSizer(sizer);
  SetMinSize(bar_min_size(notebook_));
  notebook_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CTreeBar::OnPageChanged, this);
}

CTreeCtrlEx* CTreeBar::tree(char kind) const {
  switch (kind) {
    case 'R': return project_;
    case 'P': return units_;
    case 'C': return calls_;
    default: return nullptr;
  }
}

void CTreeBar::ShowTabs() {
  // Removing, adding and selecting pages can raise page events; the flag stops them from changing
  // the model's focus halfway through the rebuild.
  syncing_ = true;
  while (notebook_->GetPageCount() > 0) {
    notebook_->GetPage(0)->Hide();
    // RemovePage() detaches the window without destroying it, so the three tree pointers stay
    // valid and the pages can be added again.
    notebook_->RemovePage(0);
  }
  for (int i = 0; i < model_.GetTabCount(); ++i) {
    const char kind = model_.GetTabKind(i);
    CTreeCtrlEx* t = tree(kind);
    if (!t) continue;
    t->ShowModel();
    notebook_->AddPage(t, wxString::FromUTF8(vismodels::tree_tab_text(kind)), false);
  }
  // Pages were added unselected, so the focus is set here by comparing windows; without a current
  // tree nothing matches.
  for (int i = 0; i < GetTabCount(); ++i)
    if (notebook_->GetPage(static_cast<size_t>(i)) == CurrentTree()) notebook_->SetSelection(static_cast<size_t>(i));
  // A tree emptied without a tab (RemoveTrees) holds no items either.
  for (char kind : {'R', 'P', 'C'}) {
    int index = 0;
    if (!model_.FindTab(kind, index) && model_.tree(kind).empty()) tree(kind)->ShowModel();
  }
  syncing_ = false;
}

void CTreeBar::ShowTab(char kind) {
  model_.SelectTab(model_.AddTree(kind));
  ShowTabs();
}

int CTreeBar::CloseCurrentTab(std::string& caption) {
  const int n = model_.CloseCurrentTab(caption);
  ShowTabs();
  return n;
}

// A tab the user picks becomes the model's focused tab; the frame hears of
// it after the bar (the pane's caption follows).
void CTreeBar::OnPageChanged(wxBookCtrlEvent& e) {
  // Returning without Skip() also keeps the rebuild's events from reaching the frame.
  if (syncing_ || e.GetSelection() < 0) return;
  wxWindow* page = notebook_->GetPage(static_cast<size_t>(e.GetSelection()));
  for (char kind : {'R', 'P', 'C'}) {
    int index = 0;
    // The model's index is looked up by kind, since ShowTabs() skips kinds without a tree and
    // notebook positions may then differ from the model's.
    if (page == tree(kind) && model_.FindTab(kind, index)) model_.SelectTab(index);
  }
  e.Skip();
}

}  // namespace txm::visualizer
