// The bar at the left of the main frame: the Project tree ('R'), the
// program-units tree ('P', "Files and PU") and the Calls tree ('C') on a
// notebook with tabs at the bottom. Every item carries a record index of
// the program-unit reader, 0 for none.
#pragma once

#include <string>

#include <wx/notebook.h>
#include <wx/panel.h>

#include "visualizer/core/project_tree.h"
#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/ui_flags.h"
#include "visualizer/shell/tree_ctrl_ex.h"

namespace txm::visualizer {

struct TreeKind {
  char letter;
  int tree_id;
  const char* title;
  const char* caption;
};

const TreeKind* tree_kind(char letter);

// What the selection of the focused tree allows.
struct SelectionKinds {
  bool open = false;
  bool go_to = false;
};

class CTreeBar : public wxPanel {
 public:
  explicit CTreeBar(wxWindow* parent);

  CTreeCtrlEx* tree(char letter) const;
  bool FindTab(char letter, int& index) const;
  // Adds the tab when missing and focuses it.
  void ShowTab(char letter);
  char CurrentLetter() const;
  CTreeCtrlEx* CurrentTree() const;
  int GetTabCount() const { return static_cast<int>(notebook_->GetPageCount()); }
  int CloseCurrentTab(std::string& caption);
  std::string CurrentCaption() const;
  void RemoveTrees();

  void FillProject(const viscore::ProjectTree& project, bool from_database, viscore::CReadGeneralRouts& routs);
  // false when a file name repeats ("Incorrect data base").
  bool FillProgramUnits(viscore::CReadGeneralRouts& routs);
  void FillCalls(viscore::CReadGeneralRouts& routs);

  SelectionKinds GetSelectionKinds(viscore::CReadGeneralRouts& routs) const;
  // The one selected item's file and line; false unless exactly one item
  // is selected and it names a place.
  bool GetSelectedFileName(viscore::CReadGeneralRouts& routs, std::string& file, int& line) const;
  bool GetSelectedCallFile(viscore::CReadGeneralRouts& routs, std::string& file, int& line) const;
  int GetRecordOf(const wxTreeItemId& item) const;

  wxNotebook* notebook() const { return notebook_; }

 private:
  wxTreeItemId append(CTreeCtrlEx* t, const wxTreeItemId& parent, const std::string& text, int record);

  wxNotebook* notebook_;
  CTreeCtrlEx* calls_;
  CTreeCtrlEx* units_;
  CTreeCtrlEx* project_;
};

}  // namespace txm::visualizer
