#include "visualizer/shell/tree_bar.h"

#include <array>
#include <vector>

#include <wx/sizer.h>

#include "visualizer/models/call_walk.h"
#include "visualizer/shell/source_text.h"

namespace txm::visualizer {

namespace {

constexpr std::array<TreeKind, 3> kinds = {{
    {'R', 149, "Project", "Project tree"},
    {'P', 132, "PU", "Program units tree"},
    {'C', 138, "Calls", "Calls tree"},
}};

class RecordData : public wxTreeItemData {
 public:
  explicit RecordData(int record) : record(record) {}
  int record;
};

bool has_dot_after_first(const std::string& s) { return s.find('.', 1) != std::string::npos; }

}  // namespace

const TreeKind* tree_kind(char letter) {
  for (const auto& k : kinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

CTreeBar::CTreeBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  notebook_ = new wxNotebook(this, 134, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
  calls_ = new CTreeCtrlEx(notebook_, 138);
  units_ = new CTreeCtrlEx(notebook_, 132);
  project_ = new CTreeCtrlEx(notebook_, 149);
  for (auto* t : {calls_, units_, project_}) {
    t->Hide();
    t->SetMinSize(wxSize(40, 12));
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook_, 1, wxEXPAND);
  SetSizer(sizer);
  SetMinSize(wxSize(40, 40));
}

CTreeCtrlEx* CTreeBar::tree(char letter) const {
  switch (letter) {
    case 'R': return project_;
    case 'P': return units_;
    case 'C': return calls_;
    default: return nullptr;
  }
}

bool CTreeBar::FindTab(char letter, int& index) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (notebook_->GetPage(static_cast<size_t>(i)) == tree(letter)) {
      index = i;
      return true;
    }
  index = GetTabCount();
  return false;
}

void CTreeBar::ShowTab(char letter) {
  int index = 0;
  if (!FindTab(letter, index)) {
    tree(letter)->Show();  // GTK's notebook does not switch to a hidden page
    notebook_->AddPage(tree(letter), tree_kind(letter)->title, false);
    index = GetTabCount() - 1;
  }
  notebook_->SetSelection(static_cast<size_t>(index));
}

char CTreeBar::CurrentLetter() const {
  const int sel = notebook_->GetSelection();
  if (sel < 0) return 'U';
  wxWindow* page = notebook_->GetPage(static_cast<size_t>(sel));
  for (char l : {'R', 'P', 'C'})
    if (page == tree(l)) return l;
  return 'U';
}

CTreeCtrlEx* CTreeBar::CurrentTree() const { return tree(CurrentLetter()); }

// The tree of a closed tab keeps its items and its window.
int CTreeBar::CloseCurrentTab(std::string& caption) {
  caption.clear();
  const int n = GetTabCount();
  const int sel = notebook_->GetSelection();
  if (n == 0 || sel < 0) return n;
  wxWindow* page = notebook_->GetPage(static_cast<size_t>(sel));
  notebook_->RemovePage(static_cast<size_t>(sel));
  page->Hide();
  if (n > 1) {
    notebook_->SetSelection(static_cast<size_t>(n - 2));
    caption = CurrentCaption();
  }
  return n;
}

std::string CTreeBar::CurrentCaption() const {
  const TreeKind* k = tree_kind(CurrentLetter());
  return k ? k->caption : std::string();
}

void CTreeBar::RemoveTrees() {
  while (GetTabCount() > 0) {
    notebook_->GetPage(0)->Hide();
    notebook_->RemovePage(0);
  }
  for (auto* t : {calls_, units_, project_}) t->DeleteAllItems();
}

wxTreeItemId CTreeBar::append(CTreeCtrlEx* t, const wxTreeItemId& parent, const std::string& text, int record) {
  const wxString label = wxString::FromUTF8(display_utf8(text));
  if (!parent.IsOk()) return t->AddRoot(label, -1, -1, new RecordData(record));
  return t->AppendItem(parent, label, -1, -1, new RecordData(record));
}

int CTreeBar::GetRecordOf(const wxTreeItemId& item) const {
  CTreeCtrlEx* t = CurrentTree();
  if (!t || !item.IsOk()) return 0;
  auto* d = dynamic_cast<RecordData*>(t->GetItemData(item));
  return d ? d->record : 0;
}

void CTreeBar::FillProject(const viscore::ProjectTree& project, bool from_database, viscore::CReadGeneralRouts& routs) {
  project_->DeleteAllItems();
  if (!project.HasRoot()) return;
  const wxTreeItemId root = append(project_, wxTreeItemId(), "Project", 0);
  const wxTreeItemId sources = append(project_, root, "Source files", 0);
  std::vector<int> records;
  if (from_database) {
    int id = 0, record = 0;
    std::string name;
    for (int more = routs.GetFirstFile(id, name, record); more; more = routs.GetNextFile(id, name, record))
      records.push_back(record);
  }
  const auto& files = project.Files();
  for (size_t i = 0; i < files.size(); ++i)
    append(project_, sources, files[i], from_database && i < records.size() ? records[i] : 0);
  project_->ExpandAll();
}

bool CTreeBar::FillProgramUnits(viscore::CReadGeneralRouts& routs) {
  units_->DeleteAllItems();
  const wxTreeItemId root = append(units_, wxTreeItemId(), "Files and PU", 0);
  std::vector<std::string> seen;
  int file_id = 0, record = 0;
  std::string file;
  bool ok = true;
  for (int more = routs.GetFirstFile(file_id, file, record); more; more = routs.GetNextFile(file_id, file, record)) {
    for (const auto& s : seen)
      if (s == file) ok = false;
    if (!ok) break;
    seen.push_back(file);
    const wxTreeItemId f = append(units_, root, file, record);
    int id = 0, line = 0, last = 0, loop_root = 0, unit_record = 0;
    std::string name;
    while (routs.GetNextPU(id, name, line, last, loop_root, unit_record)) append(units_, f, name, unit_record);
  }
  units_->Expand(root);
  return ok;
}

void CTreeBar::FillCalls(viscore::CReadGeneralRouts& routs) {
  calls_->DeleteAllItems();
  std::vector<wxTreeItemId> stack{append(calls_, wxTreeItemId(), "Calls", 0)};
  vismodels::WalkVisitor v;
  v.visit = [&](int record, int depth, int is_loop) {
    if (is_loop) return;
    int f2 = 0, f3 = 0, f0 = 0, f1 = 0;
    routs.GetRecord(record, f2, f3, f0, f1);
    std::string name;
    int line = 0, unit_record = 0;
    routs.GetPUById(f0, name, line, unit_record);
    stack.resize(static_cast<size_t>(depth));
    stack.push_back(append(calls_, stack.back(), name, record));
  };
  v.leave = [](int) {};
  vismodels::walk_window(routs, 0, v);
  calls_->ExpandAll();
}

SelectionKinds CTreeBar::GetSelectionKinds(viscore::CReadGeneralRouts& routs) const {
  SelectionKinds k;
  CTreeCtrlEx* t = CurrentTree();
  if (!t || t->GetSelectedCount() != 1) return k;
  const wxTreeItemId item = t->GetFirstSelectedItem();
  if (!t->GetItemParent(item).IsOk()) return k;
  k.open = k.go_to = true;
  int f2 = 0, f3 = 0, f0 = 0, f1 = 0;
  routs.GetRecord(GetRecordOf(item), f2, f3, f0, f1);
  if (f0 == 0 && f1 == 0 && f2 == 0 && f3 == 0) k = {false, false};
  if (f0 == 0 && f1 == 0 && CurrentLetter() == 'R' && has_dot_after_first(t->GetItemText(item).utf8_string()))
    k = {true, false};
  if (f2 == 0 && f3 == 0 && f1 == 1) k = {true, false};
  if (f0 > 0 && f1 >= 1 && f3 > 0) k = {false, true};
  return k;
}

bool CTreeBar::GetSelectedFileName(viscore::CReadGeneralRouts& routs, std::string& file, int& line) const {
  CTreeCtrlEx* t = CurrentTree();
  if (!t || t->GetSelectedCount() != 1) return false;
  int f2 = 0, f3 = 0, f0 = 0, f1 = 0;
  routs.GetRecord(GetRecordOf(t->GetFirstSelectedItem()), f2, f3, f0, f1);
  file = routs.GetFileNameOfPU(f0);
  line = f1;
  return !file.empty() && line != 0;
}

bool CTreeBar::GetSelectedCallFile(viscore::CReadGeneralRouts& routs, std::string& file, int& line) const {
  CTreeCtrlEx* t = CurrentTree();
  if (!t || t->GetSelectedCount() != 1) return false;
  int f2 = 0, f3 = 0, f0 = 0, f1 = 0;
  routs.GetRecord(GetRecordOf(t->GetFirstSelectedItem()), f2, f3, f0, f1);
  file = routs.GetFileNameOfPU(f2);
  line = f3;
  return !file.empty() && line != 0;
}

}  // namespace txm::visualizer
