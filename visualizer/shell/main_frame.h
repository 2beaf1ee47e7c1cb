// The main window: menus, tool bar, three-pane status bar, the tree bar and
// the list bar as resizable panes, the source windows as MDI children.
// Its commands act on the frame state of the core; it hears the state's
// changes as the state's views.
#pragma once

#include <memory>
#include <string>

#include <wx/aui/aui.h>
#include <wx/docmdi.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "visualizer/core/frame_state.h"
#include "visualizer/core/tool_chain.h"
#include "visualizer/models/list_kinds.h"
#include "visualizer/models/list_views.h"
#include "visualizer/shell/comment_windows.h"
#include "visualizer/shell/list_bar.h"
#include "visualizer/shell/tree_bar.h"

namespace txm::visualizer {

class CFilesView;
class UserChoices;

// The commands of the frame's keys that no menu shows (the Windows ids less
// 25000): copy and undo act on the active source window; Ctrl+N, F6 and
// Shift+F6 have no handler and do nothing.
enum KeyCommand {
  ID_KEY_FILE_NEW = 32600,
  ID_KEY_EDIT_COPY = 32634,
  ID_KEY_EDIT_UNDO = 32643,
  ID_KEY_NEXT_PANE = 32680,
  ID_KEY_PREV_PANE = 32681,
};

class CMainFrame : public wxDocMDIParentFrame, public viscore::FrameViews {
 public:
  CMainFrame(wxDocManager* manager, UserChoices& choices);
  ~CMainFrame() override;

  viscore::FrameState& state() { return state_; }
  viscore::ToolChain& chain() { return chain_; }
  CTreeBar* GetTreeBar() const { return tree_bar_; }
  CListBar* GetListBar() const { return list_bar_; }
  wxAuiManager& aui() { return aui_; }
  viscore::CReadGeneralRouts& GetRoutinesReader() { return state_.GetRoutinesReader(); }
  viscore::CReadParamExpert& GetExpertParamsReader() { return state_.GetExpertParamsReader(); }
  vismodels::CListBar& lists() { return lists_; }
  vismodels::CTreeBar& trees() { return trees_; }
  vismodels::CCharacteristicsPropSheet& GetCharacteristicsSheet() { return sheet_; }
  vismodels::CDialogDecisions& GetDecisionsDialog() { return decisions_; }
  vismodels::CVarColumns& GetVarColumnsDialog() { return columns_; }
  UserCommentWindow* comment_window() const { return comment_window_.get(); }
  UsageVariablesWindow* usage_window() const { return usage_window_.get(); }
  // A command of the list popup (32799 Go to ... 32835 Comment) on the
  // focused list's selection.
  void RunListCommand(int command);

  // Opens a project source (name without directory) at a line (-1 for
  // none); nullptr when it cannot be opened.
  CFilesView* OpenSourceAtLine(const std::string& name, int line);
  // Offers every edited source for saving; false when the user cancels.
  bool OfferToSaveSources();
  CFilesView* ActiveSourceView() const;
  // Runs a command as its menu item would (updates checked first).
  bool RunCommand(int id);
  bool IsCommandEnabled(int id) const;

  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

  // FrameViews
  void SetVersionCount(int version_id) override;
  void RemoveTrees() override;
  void ProjectTreeChanged() override;
  void ResetListsAndFilters() override;
  void CloseSourceDocuments() override;
  void ShowOutput() override;
  void ShowProject() override;
  void StartTimer() override;
  void StopTimer() override;

 private:
  void create_menus();
  void create_tool_bar();
  void create_status_bar();
  void create_bars();
  void bind_commands();
  void show_pane(wxWindow* bar, const std::string& caption);
  void close_pane_tab(wxWindow* bar);

  void OnUpdateCommand(wxUpdateUIEvent& e);
  void OnFileOpen(wxCommandEvent&);
  void OnFileClose(wxCommandEvent&);
  void OnFileSave(wxCommandEvent&);
  void OnEditCopy(wxCommandEvent&);
  void OnEditUndo(wxCommandEvent&);
  void OnProject(wxCommandEvent& e);
  void OnView(wxCommandEvent& e);
  void OnViewList(wxCommandEvent& e);
  void OnTreeList(wxCommandEvent& e);
  void OnTools(wxCommandEvent& e);
  void OnTree(wxCommandEvent& e);
  void OnPanels(wxCommandEvent& e);
  void OnAbout(wxCommandEvent&);
  void OnExit(wxCommandEvent&);
  void OnToolTimer(wxTimerEvent&);
  void OnPollTimer(wxTimerEvent&);
  void OnPaneClose(wxAuiManagerEvent& e);
  void OnBarTabChanged(wxBookCtrlEvent& e);
  void OnTreeSelChanged(wxTreeEvent& e);
  void OnTreeContextMenu(wxContextMenuEvent& e);
  void OnTreeActivated(wxTreeEvent& e);
  void OnIdleStatus(wxIdleEvent& e);
  void OnClose(wxCloseEvent& e);

  void start_polling();
  void generator();
  std::string project_directory() const;
  void update_status_panes();
  // Its dialog first, if any; on OK the tab is built and the bar shown.
  bool ask_list_dialog(vismodels::ListDialog dialog);
  void show_list(const vismodels::ListKind& kind);
  void OnListActivated(wxListEvent& e);
  void OnListContextMenu(wxContextMenuEvent& e);
  void OnListCommand(wxCommandEvent& e);
  // The model's focused tab and selected rows as the window shows them.
  void sync_list_selection();
  void usage_step(bool read_side);

  UserChoices& choices_;
  viscore::FrameState state_;
  viscore::ToolChain chain_;
  wxAuiManager aui_;
  CTreeBar* tree_bar_ = nullptr;  // draws trees_
  CListBar* list_bar_ = nullptr;
  wxTimer tool_timer_;
  wxTimer poll_timer_;
  std::unique_ptr<wxWindowDisabler> disabler_;
  // The models the windows draw; the dialogs keep their choices between uses.
  vismodels::CListBar lists_;
  vismodels::CTreeBar trees_;
  vismodels::CCharacteristicsPropSheet sheet_;
  vismodels::CDialogDecisions decisions_;
  vismodels::CVarColumns columns_;
  vismodels::CDlgToolsGenerator generator_;
  vismodels::ListViews list_views_;
  std::unique_ptr<UserCommentWindow> comment_window_;
  std::unique_ptr<UsageVariablesWindow> usage_window_;
};

CMainFrame* GetMainFrame();

// wxWidgets takes menu ids below 32767: the program's command ids from
// 32700 to 32999 are shifted down by this much in the menus and events.
constexpr int wx_id_offset = 10000;
int wx_command_id(int command);
int command_of(int wx_id);

}  // namespace txm::visualizer
