/*
 * Connects menus, bars, source windows and tool runs to the models. A command arrives as a wx
 * event, its handler changes a model, and the bar drawing that model is then rebuilt or shown.
 * Command ids exist in two numberings, converted wherever they pass to or from wx. A tool started
 * through chain_ runs while the other windows are disabled and a timer polls it until it ends.
 * Commands that could cost the user unsaved source edits first go through OfferToSaveSources.
 */
#include "visualizer/shell/main_frame.h"

#include <algorithm>
#include <vector>

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "progdb/regular_file.h"
#include "visualizer/core/project_files.h"
#include "visualizer/shell/dialogs.h"
#include "visualizer/shell/files_doc.h"
#include "visualizer/shell/status_bar.h"
#include "visualizer/shell/user_choices.h"

namespace txm::visualizer {

using namespace viscore;

namespace {

// Set by the constructor and cleared by the destructor, so GetMainFrame gives null outside the
// frame's life.
CMainFrame* the_frame = nullptr;

// wxWidgets takes ids below 32767 only: the frame's own commands, whose
// Windows ids lie above, get ids of their own here (and File > Open
// another than the core's). The document manager's standard ids are not
// used, so that its own dialogs never open.
enum FrameCommand {
  ID_MENU_FILE_OPEN = 32601,
  ID_FILE_CLOSE = 32602,
  ID_FILE_SAVE = 32603,
  ID_FILE_PRINT = 32607,
  ID_APP_ABOUT = 32664,
  ID_APP_EXIT = 32665,
  ID_VIEW_TOOLBAR = 32692,
  ID_VIEW_STATUS_BAR = 32693,
  ID_TOOL_TIMER = 1,
  ID_POLL_TIMER = 2,
};

const char* const source_filter =
    "Fortran Source Files (*.for)|*.for|Header Files (*.h)|*.h|F-TXM Source Files (*.ftx)|*.ftx|All Files (*.*)|*.*";
const char* const new_project_filter =
    "Fortran Source Files (*.for;*.f;*.f90)|*.for;*.f;*.f90|Project Files (*.vpr)|*.vpr|Data Base Files (*.db)|*.db|"
    "All Files (*.*)|*.*";
const char* const project_filter = "Project Files (*.vpr)|*.vpr|All Files (*.*)|*.*";
const char* const add_filter = "Fortran Source Files (*.for;*.f;*.f90)|*.for;*.f;*.f90|All Files (*.*)|*.*";

// For ids handed to wx. The FrameCommand ids lie outside the shifted range and would come through
// unchanged, so they are used without it.
int W(int command) { return wx_command_id(command); }

// The frame's accelerator table.
const struct {
  int flags;
  int key;
  // Goes to wx as it stands, without W; bind_commands binds the copy and undo ids unshifted in the
  // same way.
  int command;
} frame_keys[] = {
    {wxACCEL_CTRL, 'C', ID_KEY_EDIT_COPY},     {wxACCEL_CTRL, WXK_INSERT, ID_KEY_EDIT_COPY},
    {wxACCEL_ALT, WXK_BACK, ID_KEY_EDIT_UNDO}, {wxACCEL_CTRL, 'Z', ID_KEY_EDIT_UNDO},
    {wxACCEL_CTRL, 'N', ID_KEY_FILE_NEW},      {wxACCEL_CTRL, 'O', ID_MENU_FILE_OPEN},
    {wxACCEL_CTRL, 'S', ID_FILE_SAVE},         {wxACCEL_NORMAL, WXK_F6, ID_KEY_NEXT_PANE},
    {wxACCEL_SHIFT, WXK_F6, ID_KEY_PREV_PANE},
};

// The list popup's items, owned by the list bar: ids of their own, apart
// from the frame's commands and their update handlers.
constexpr int list_popup_base = 12790;
// Numbered like the frame's commands; only list_popup_id turns them into menu ids.
enum ListCommand {
  ID_LIST_DELETE_ROWS = 32806,
  ID_LIST_USAGE_VARIABLES = 32818,
  ID_LIST_SORT_ASCENDING = 32810,
  ID_LIST_SORT_DESCENDING = 32811,
  ID_LIST_GOTO_CALL = 32832,
  ID_LIST_COMMENT = 32835,
};
// Maps 32806 to 12790 + 16 = 12806. OnListCommand does the reverse, and its binding covers 12790
// to 12889, so list commands have to stay within 32790 to 32889.
int list_popup_id(int command) { return list_popup_base + (command - 32790); }

// How often a running tool is looked at.
constexpr int poll_ms = 100;

}  // namespace

CMainFrame* GetMainFrame() { return the_frame; }

// Moves only 32700 to 32999 down by wx_id_offset; other ids pass unchanged. command_of undoes it,
// so an id sent through both comes back the same.
int wx_command_id(int command) { return command >= 32700 && command <= 32999 ? command - wx_id_offset : command; }
// An unrelated id lying in the shifted range would be taken for a command, so that range has to
// stay reserved.
int command_of(int wx_id) { return wx_id >= 32700 - wx_id_offset && wx_id <= 32999 - wx_id_offset ? wx_id + wx_id_offset : wx_id; }

CMainFrame::CMainFrame(wxDocManager* manager, UserChoices& choices)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Visualizer", wxDefaultPosition, wxSize(1000, 700)),
      choices_(choices),
      state_(this),
      chain_(state_),
      tool_timer_(this, ID_TOOL_TIMER),
      poll_timer_(this, ID_POLL_TIMER),
      sheet_(state_.GetExpertParamsReader()),
      list_views_{state_, lists_, trees_, sheet_, decisions_, columns_, nullptr, nullptr} {
  the_frame = this;
  // The order matters: bind_commands binds handlers on tree_bar_ and list_bar_, which create_bars
  // makes.
  create_menus();
  create_tool_bar();
  create_status_bar();
  create_bars();
  bind_commands();
}

// The timers stop first so that no tick reaches a frame being taken apart, and the pane manager
// has to let go of the frame while it still exists. The global pointer is cleared only if it still
// names this frame.
CMainFrame::~CMainFrame() {
  poll_timer_.Stop();
  tool_timer_.Stop();
  aui_.UnInit();
  if (the_frame == this) the_frame = nullptr;
}

void CMainFrame::create_menus() {
  auto* file = new wxMenu;
  file->Append(ID_MENU_FILE_OPEN, "&Open...\tCtrl+O");
  file->Append(ID_FILE_CLOSE, "&Close");
  file->AppendSeparator();
  file->Append(ID_APP_EXIT, "E&xit");
  // The history has to know the menu before its files are added, since they are added to the menus
  // registered so far.
  GetDocumentManager()->FileHistoryUseMenu(file);
  GetDocumentManager()->FileHistoryAddFilesToMenu();

  auto* project = new wxMenu;
  project->Append(W(ID_PROJECT_NEW), "&New");
  project->Append(W(ID_PROJECT_OPEN), "&Open");
  project->Append(W(ID_PROJECT_ADD), "&Add");
  project->Append(W(ID_PROJECT_DELETE), "&Delete");

  auto* view = new wxMenu;
  view->Append(W(ID_VIEW_PROJECT), "P&roject");
  view->Append(W(ID_VIEW_PROGRAM_UNIT), "&Program Unit");
  view->Append(W(ID_VIEW_CALLS), "&Calls");
  view->Append(W(ID_VIEW_VARIABLES), "&Variables");
  view->Append(W(ID_VIEW_CHARACTERISTICS), "C&haracteristics");
  view->Append(W(ID_VIEW_DECISIONS), "&Decisions");
  view->Append(W(ID_VIEW_OUTPUT), "&Output");
  view->Append(W(ID_VIEW_SPEC_COMMENTS), "&Spec comments");

  auto* tools = new wxMenu;
  tools->Append(W(ID_TOOLS_ANALIZER), "&Analizer");
  tools->Append(W(ID_TOOLS_EXPERT), "&Expert");
  tools->Append(W(ID_TOOLS_GENERATOR), "&Generator");
  tools->Append(W(ID_TOOLS_INSERT_COMMENTS), "&Insert comments");

  auto* panels = new wxMenu;
  panels->AppendCheckItem(ID_VIEW_TOOLBAR, "&ToolBar");
  panels->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar");

  auto* help = new wxMenu;
  help->Append(ID_APP_ABOUT, "&About Visualizer...");

  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(project, "P&roject");
  bar->Append(view, "&View");
  bar->Append(tools, "&Tools");
  bar->Append(panels, "&Panels");
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  std::vector<wxAcceleratorEntry> keys;
  for (const auto& k : frame_keys) keys.emplace_back(k.flags, k.key, k.command);
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

void CMainFrame::create_tool_bar() {
  wxToolBar* tb = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
  const wxSize size(17, 17);
  auto art = [&](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size); };
  tb->AddTool(ID_MENU_FILE_OPEN, "Open", art(wxART_FILE_OPEN), "Open");
  tb->AddSeparator();
  tb->AddTool(W(ID_VIEW_PROGRAM_UNIT), "Program Unit", art(wxART_FOLDER), "Program units tree");
  tb->AddTool(W(ID_VIEW_CALLS), "Calls", art(wxART_GO_DOWN), "Calls tree");
  tb->AddSeparator();
  // The list buttons come from the list table; a kind without a tool tip gets no button.
  for (const vismodels::ListKind& k : vismodels::list_kinds())
    if (k.tool_tip) tb->AddTool(W(k.view_command), k.title, art(k.tool_art), k.tool_tip);
  tb->AddTool(ID_FILE_PRINT, "Print", art(wxART_PRINT), "Print");
  tb->Realize();
}

// CreateStatusBar calls this factory, which is what makes the cast to CStatusBar in
// create_status_bar valid.
wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
  auto* bar = new CStatusBar(this, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}

// The line pane is at least 50 wide, and wide enough for "Ln 99999".
void CMainFrame::create_status_bar() {
  auto* bar = static_cast<CStatusBar*>(CreateStatusBar(3));
  // The -1 lets the first pane take the width left over by the tool pane and the line pane.
  const int widths[] = {-1, 100, std::max(50, bar->WidthFor(2, "Ln 99999"))};
  bar->SetStatusWidths(3, widths);
}

void CMainFrame::create_bars() {
  // The manager needs its window before any pane is added. Both bars start hidden and appear
  // through show_pane; nothing of the layout takes effect until Update.
  aui_.SetManagedWindow(this);
  aui_.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("sources").CenterPane());
  tree_bar_ = new CTreeBar(this, trees_);
  list_bar_ = new CListBar(this, lists_);
  aui_.AddPane(tree_bar_, wxAuiPaneInfo()
                              .Name("tree")
                              .Caption("Project tree")
                              .Left()
                              .BestSize(200, 300)
                              .MinSize(tree_bar_->GetMinSize())
                              .CloseButton(true)
                              .Hide());
  aui_.AddPane(list_bar_, wxAuiPaneInfo()
                              .Name("list")
                              .Caption("Output")
                              .Bottom()
                              .BestSize(300, 150)
                              .MinSize(list_bar_->GetMinSize())
                              .CloseButton(true)
                              .Hide());
  aui_.Update();
}

void CMainFrame::bind_commands() {
  // One binding serves all shifted commands; ids outside that range need their own, which the next
  // loop gives them.
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, W(32700), W(32999));
  for (int id : {ID_MENU_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_PRINT, ID_APP_ABOUT, ID_APP_EXIT})
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, id);
  Bind(wxEVT_MENU, &CMainFrame::OnFileOpen, this, ID_MENU_FILE_OPEN);
  Bind(wxEVT_MENU, &CMainFrame::OnFileClose, this, ID_FILE_CLOSE);
  Bind(wxEVT_MENU, &CMainFrame::OnFileSave, this, ID_FILE_SAVE);
  Bind(wxEVT_MENU, &CMainFrame::OnEditCopy, this, ID_KEY_EDIT_COPY);
  Bind(wxEVT_MENU, &CMainFrame::OnEditUndo, this, ID_KEY_EDIT_UNDO);
  Bind(wxEVT_MENU, &CMainFrame::OnExit, this, ID_APP_EXIT);
  Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, ID_APP_ABOUT);
  for (int id : {ID_PROJECT_NEW, ID_PROJECT_OPEN, ID_PROJECT_ADD, ID_PROJECT_DELETE})
    Bind(wxEVT_MENU, &CMainFrame::OnProject, this, W(id));
  for (int id : {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS})
    Bind(wxEVT_MENU, &CMainFrame::OnView, this, W(id));
  for (const vismodels::ListKind& k : vismodels::list_kinds()) {
    Bind(wxEVT_MENU, &CMainFrame::OnViewList, this, W(k.view_command));
    // A tree_command of 0 marks a list that has no item in the tree's menu.
    if (k.tree_command != 0) Bind(wxEVT_MENU, &CMainFrame::OnTreeList, this, W(k.tree_command));
  }
  for (int id : {ID_TOOLS_ANALIZER, ID_TOOLS_EXPERT, ID_TOOLS_GENERATOR, ID_TOOLS_INSERT_COMMENTS})
    Bind(wxEVT_MENU, &CMainFrame::OnTools, this, W(id));
  for (int id : {ID_TREE_OPEN, ID_TREE_GOTO, ID_TREE_GOTO_CALL}) Bind(wxEVT_MENU, &CMainFrame::OnTree, this, W(id));
  for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
    Bind(wxEVT_MENU, &CMainFrame::OnPanels, this, id);
    // The check marks are read from the windows themselves, so they stay right however a bar was
    // shown or hidden.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
      e.Check(e.GetId() == ID_VIEW_TOOLBAR ? GetToolBar()->IsShown() : GetStatusBar()->IsShown());
    }, id);
  }
  Bind(wxEVT_TIMER, &CMainFrame::OnToolTimer, this, ID_TOOL_TIMER);
  Bind(wxEVT_TIMER, &CMainFrame::OnPollTimer, this, ID_POLL_TIMER);
  Bind(wxEVT_AUI_PANE_CLOSE, &CMainFrame::OnPaneClose, this);
  // The bars' own notebook handlers come first and pass the event on with Skip, so the models
  // already have the new tab when the caption is made.
  for (wxWindow* bar : {static_cast<wxWindow*>(tree_bar_), static_cast<wxWindow*>(list_bar_)})
    bar->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnBarTabChanged, this);
  tree_bar_->Bind(wxEVT_TREE_SEL_CHANGED, &CMainFrame::OnTreeSelChanged, this);
  tree_bar_->Bind(wxEVT_CONTEXT_MENU, &CMainFrame::OnTreeContextMenu, this);
  tree_bar_->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CMainFrame::OnTreeActivated, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdleStatus, this);
  list_bar_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CMainFrame::OnListActivated, this);
  list_bar_->Bind(wxEVT_CONTEXT_MENU, &CMainFrame::OnListContextMenu, this);
  // Bound on the list bar because the popup is opened with it as owner.
  list_bar_->Bind(wxEVT_MENU, &CMainFrame::OnListCommand, this, list_popup_base, list_popup_base + 99);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

// Takes the unshifted command number. List commands are decided by the list table and are off
// while a tool is busy; the rest is left to the state.
bool CMainFrame::IsCommandEnabled(int id) const {
  if (id == ID_FILE_PRINT) return false;  // nothing prints
  // A list's View and tree commands follow the list table's rule.
  if (const vismodels::ListKind* k = vismodels::list_kind_of_command(id))
    return !state_.busy() && k->enabled(state_.flags());
  return state_.CommandEnabled(id);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& e) { e.Enable(IsCommandEnabled(command_of(e.GetId()))); }

// Checks the rule itself, because an event sent directly would reach its handler even when the
// menu item is greyed. True means the event was sent, not that the command achieved anything.
bool CMainFrame::RunCommand(int id) {
  if (!IsCommandEnabled(id)) return false;
  wxCommandEvent e(wxEVT_MENU, W(id));
  e.SetEventObject(this);
  ProcessWindowEvent(e);
  return true;
}

// Keeps the final slash so that a name can be appended: "/work/p/a.vpr" gives "/work/p/". A path
// without a slash gives an empty string, and names then stay relative.
std::string CMainFrame::project_directory() const {
  const std::string& p = state_.app().project_path;
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// ---- source windows

CFilesView* CMainFrame::ActiveSourceView() const {
  // Null when no child window is active or when the active one is not a source window.
  auto* child = dynamic_cast<CChildFrame*>(GetActiveChild());
  return child ? dynamic_cast<CFilesView*>(child->GetView()) : nullptr;
}

// A name starting with "/" is used as it is, another one is looked up in the project's directory.
// A negative line leaves the caret where it is. Returns null when the file cannot be opened.
CFilesView* CMainFrame::OpenSourceAtLine(const std::string& name, int line) {
  const std::string path = name.find('/') == 0 ? name : project_directory() + name;
  wxDocManager* manager = GetDocumentManager();
  wxDocument* doc = nullptr;
  // Paths are compared with SameAs rather than as text, so the same file under another spelling of
  // its path finds its open window instead of getting a second one.
  const wxFileName wanted(wxString::FromUTF8(path));
  for (wxDocument* d : manager->GetDocumentsVector())
    if (wxFileName(d->GetFilename()).SameAs(wanted)) doc = d;
  if (!doc) {
    // A device, a FIFO or a huge file would hang the window or fill the memory.
    std::string why;
    if (!progdb::regular_file_within(path, progdb::kMaxTextBytes, why)) {
      choices_.Message(this, "Cannot open file " + path + ": " + why);
      return nullptr;
    }
    // wxDOC_SILENT opens the given path without asking for one.
    doc = manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
  }
  // A null document, as after a failed load, also ends here, since the cast of null gives null.
  auto* files = dynamic_cast<CFilesDoc*>(doc);
  if (!files || !files->view()) return nullptr;
  CFilesView* view = files->view();
  // The window is activated before its editor gets the focus, so that typing goes to the file just
  // opened.
  if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame())) frame->Activate();
  if (line >= 0) view->GoToLine(line);
  if (view->text()) view->text()->SetFocus();
  Refresh();
  return view;
}

// False means the caller has to give up its command: the user cancelled or a save failed. Answers
// already given stay in force. With three edited files, saving the first, discarding the second
// and cancelling at the third leaves the first saved and the second marked unmodified.
bool CMainFrame::OfferToSaveSources() {
  for (wxDocument* d : GetDocumentManager()->GetDocumentsVector()) {
    auto* doc = dynamic_cast<CFilesDoc*>(d);
    if (!doc || !doc->IsModified()) continue;
    switch (choices_.AskSave(this, doc->GetFilename().utf8_string())) {
      case SaveAnswer::save:
        if (!doc->Save()) return false;
        break;
      case SaveAnswer::discard:
        doc->DiscardEdits();
        break;
      case SaveAnswer::cancel:
        return false;
    }
  }
  return true;
}

void CMainFrame::CloseSourceDocuments() {
  // Clearing the modified marks keeps the documents from asking on close. Edits are lost here, so
  // a caller that wants to keep them has to offer saving beforehand.
  for (wxDocument* d : GetDocumentManager()->GetDocumentsVector())
    if (auto* doc = dynamic_cast<CFilesDoc*>(d)) doc->DiscardEdits();
  GetDocumentManager()->CloseDocuments(true);
}

void CMainFrame::OnFileOpen(wxCommandEvent&) {
  std::string path;
  if (!choices_.ChooseFile(this, "Open", source_filter, path)) return;
  // A relative choice is completed with the working directory, because OpenSourceAtLine would look
  // for it in the project's directory.
  OpenSourceAtLine(path.find('/') == 0 ? path : wxGetCwd().utf8_string() + "/" + path, -1);
}

void CMainFrame::OnFileClose(wxCommandEvent&) {
  CFilesView* view = ActiveSourceView();
  if (!view) return;
  auto* doc = dynamic_cast<CFilesDoc*>(view->GetDocument());
  if (doc && doc->IsModified()) {
    const SaveAnswer a = choices_.AskSave(this, doc->GetFilename().utf8_string());
    if (a == SaveAnswer::cancel) return;
    if (a == SaveAnswer::save && !doc->Save()) return;
    // The question has been answered above; without this the document would ask again while
    // closing. After a save it changes nothing.
    doc->DiscardEdits();
  }
  GetDocumentManager()->CloseDocument(view->GetDocument(), true);
}

void CMainFrame::OnFileSave(wxCommandEvent&) {
  if (CFilesView* view = ActiveSourceView()) view->GetDocument()->Save();
}

void CMainFrame::OnEditCopy(wxCommandEvent&) {
  CFilesView* view = ActiveSourceView();
  if (view && view->text() && view->text()->CanCopy()) view->text()->Copy();
}

void CMainFrame::OnEditUndo(wxCommandEvent&) {
  CFilesView* view = ActiveSourceView();
  if (view && view->undo()) view->undo()->Undo();
}

// ---- project commands

void CMainFrame::OnProject(wxCommandEvent& e) {
  switch (command_of(e.GetId())) {
    case ID_PROJECT_NEW: {
      // Edits are settled before the file chooser opens, and a cancel or a failed save ends the
      // command there.
      if (!OfferToSaveSources()) return;
      std::string path;
      if (choices_.ChooseFile(this, "New project", new_project_filter, path)) OnNewProject(state_, path);
      break;
    }
    case ID_PROJECT_OPEN: {
      if (!OfferToSaveSources()) return;
      std::string path;
      if (choices_.ChooseFile(this, "Open project", project_filter, path)) viscore::OnOpenProject(state_, path);
      break;
    }
    case ID_PROJECT_ADD: {
      std::vector<std::string> paths;
      if (choices_.ChooseFiles(this, "Add", add_filter, paths)) OnProjectAdd(state_, paths);
      break;
    }
    case ID_PROJECT_DELETE: {
      // A negative index means no project file is selected, and nothing is deleted.
      const int index = trees_.SelectedProjectFile();
      if (index >= 0) OnProjectDelete(state_, static_cast<size_t>(index));
      break;
    }
    default:
      break;
  }
}

// ---- views

void CMainFrame::show_pane(wxWindow* bar, const std::string& caption) {
  // The pane is changed through a reference, and the change becomes visible only with Update.
  wxAuiPaneInfo& pane = aui_.GetPane(bar);
  pane.Caption(wxString::FromUTF8(caption)).Show();
  aui_.Update();
}

void CMainFrame::OnView(wxCommandEvent& e) {
  switch (command_of(e.GetId())) {
    case ID_VIEW_PROJECT:
      // This tree is not filled here: ProjectTreeChanged keeps it current. The other two are
      // filled from the reader before their tab is shown.
      tree_bar_->ShowTab('R');
      show_pane(tree_bar_, "Project tree");
      break;
    case ID_VIEW_PROGRAM_UNIT:
      trees_.FillFilesAndPU(GetRoutinesReader());  // a repeated file says "Incorrect data base"
      tree_bar_->ShowTab('P');
      show_pane(tree_bar_, "Program units tree");
      break;
    case ID_VIEW_CALLS:
      trees_.FillCalls(GetRoutinesReader());
      tree_bar_->ShowTab('C');
      show_pane(tree_bar_, "Calls tree");
      break;
    default:
      break;
  }
}

// True means the list may be built: its kind has no dialog, or RunDialog reported acceptance. The
// dialogs write the choices into the models that OnViewList then receives through list_views_.
bool CMainFrame::ask_list_dialog(vismodels::ListDialog dialog) {
  switch (dialog) {
    case vismodels::ListDialog::none:
      return true;
    case vismodels::ListDialog::var_columns: {
      VarColumnsDialog d(this, columns_, state_.flags().expertDone != 0);
      return choices_.RunDialog(d);
    }
    case vismodels::ListDialog::characteristics: {
      CharacteristicsSheetDialog d(this, sheet_, state_.flags().expertDone != 0);
      return choices_.RunDialog(d);
    }
    case vismodels::ListDialog::decisions: {
      std::string units;
      // Fetched before the dialog is made, which takes the text in its constructor.
      decisions_.GetUnits(units);
      SchemeDialog d(this, vismodels::CDialogDecisions::title(), decisions_, GetExpertParamsReader(), &units);
      return choices_.RunDialog(d);
    }
  }
  // Reached only by a value outside the enumeration.
  return false;
}

void CMainFrame::show_list(const vismodels::ListKind& kind) {
  const bool ok = ask_list_dialog(kind.dialog);
  // Called for a refused dialog as well, with ok false; only the redraw below is skipped then.
  vismodels::OnViewList(list_views_, kind.letter, ok);
  if (!ok) return;
  list_bar_->ShowTabs();
  // The caption follows the tab the model has focused rather than the kind asked for.
  show_pane(list_bar_, vismodels::list_caption(lists_.FocusedLetter()));
}

void CMainFrame::OnViewList(wxCommandEvent& e) {
  if (const vismodels::ListKind* k = vismodels::list_kind_of_command(command_of(e.GetId()))) show_list(*k);
}

// The list rows carry a record of the program-unit reader: a double click
// goes to its source line.
void CMainFrame::OnListActivated(wxListEvent& e) {
  auto* list = dynamic_cast<wxListCtrl*>(e.GetEventObject());
  const vismodels::ListKind* kind = vismodels::list_kind(list_bar_->GetTabLetter(list_bar_->CurrentTab()));
  // Kinds without records stop here, since their item data is not to be read as a record number.
  if (!list || !kind || !kind->records) return;
  int f2 = 0, f3 = 0, f0 = 0, f1 = 0;
  // Mind the argument order: f2 and f3 come first. Only f0, which finds the file, and f1, the
  // line, are used afterwards.
  GetRoutinesReader().GetRecord(static_cast<int>(list->GetItemData(e.GetIndex())), f2, f3, f0, f1);
  const std::string file = GetRoutinesReader().GetFileNameOfPU(f0);
  if (!file.empty() && f1 >= 1) OpenSourceAtLine(file, f1);
}

void CMainFrame::sync_list_selection() { list_bar_->TakeSelection(); }

void CMainFrame::OnListContextMenu(wxContextMenuEvent& e) {
  const wxPoint p = e.GetPosition();
  // A menu asked for by keyboard comes with the position (-1, -1) and is ignored.
  if (p.x < 0 || p.y < 0 || !aui_.GetPane(list_bar_).IsShown()) return;
  wxListCtrl* list = list_bar_->GetTabList(list_bar_->CurrentTab());
  if (!list) return;
  // The model decides which items are on from the selected rows, so it has to receive the window's
  // selection before OnContextMenu.
  sync_list_selection();
  const wxPoint at = list->ScreenToClient(p);
  int flags = 0;
  const long row = list->HitTest(at, flags);
  // The column counts only when a row was hit; below the rows it is -1, as it is past the last
  // column.
  const int column = row >= 0 ? CListBar::ColumnAt(list, at.x) : -1;
  const vismodels::ListMenu m = lists_.OnContextMenu(column, sheet_.GetPuMode(), sheet_.GetAccumulation());
  if (!m.shown) return;
  wxMenu menu;
  const struct {
    int command;
    const char* text;
    bool on;
  } items[] = {{ID_LIST_GOTO, "&Go to", m.go_to},
               {ID_LIST_DELETE_ROWS, "&Delete rows", m.delete_rows},
               {ID_LIST_USAGE_VARIABLES, "&Usage variables", m.usage_variables},
               {ID_LIST_SORT_ASCENDING, "&Ascending sort", m.ascending},
               {ID_LIST_SORT_DESCENDING, "D&escending sort", m.descending},
               {ID_LIST_GOTO_CALL, "Go to &call", m.go_to_call},
               {ID_LIST_COMMENT, "&Comment", m.comment}};
  for (const auto& i : items) {
    menu.Append(list_popup_id(i.command), i.text);
    menu.Enable(list_popup_id(i.command), i.on);
  }
  choices_.ShowPopup(list_bar_, menu, list_bar_->ScreenToClient(p));
}

void CMainFrame::OnListCommand(wxCommandEvent& e) { RunListCommand(e.GetId() - list_popup_base + 32790); }

void CMainFrame::RunListCommand(int command) {
  // Taken again here so that the command works on the rows highlighted now, however it was called.
  sync_list_selection();
  std::string file;
  int line = -1;
  switch (command) {
    case ID_LIST_GOTO:
      lists_.GetSelectedSource(GetRoutinesReader(), file, line);
      // An empty name or the initial -1 means the selection led to no source.
      if (!file.empty() && line != -1) OpenSourceAtLine(file, line);
      break;
    case ID_LIST_GOTO_CALL:
      if (lists_.GetSelectedCallSource(GetRoutinesReader(), file, line)) OpenSourceAtLine(file, line);
      break;
    case ID_LIST_DELETE_ROWS:
      lists_.OnDeleteRows();
      // The rows changed only in the model; the window shows it after a rebuild. Sorting needs the
      // same.
      list_bar_->ShowTabs();
      break;
    case ID_LIST_SORT_ASCENDING:
    case ID_LIST_SORT_DESCENDING:
      if (command == ID_LIST_SORT_ASCENDING)
        lists_.OnSortAscending();
      else
        lists_.OnSortDescending();
      list_bar_->ShowTabs();
      break;
    case ID_LIST_COMMENT:
      if (vismodels::CUserComment* model = vismodels::OnComment(list_views_)) {
        // The new window is built before the assignment releases the previous one, so at most one
        // comment window remains. A null model opens nothing and leaves the earlier window alone.
        comment_window_ = std::make_unique<UserCommentWindow>(this, *model);
        comment_window_->Show();
      }
      break;
    case ID_LIST_USAGE_VARIABLES:
      if (vismodels::CUsageVariables* model = vismodels::OnUsageVariables(list_views_)) {
        // The callback keeps a pointer to the frame, which is also the window's parent; each step
        // the user asks for comes back through usage_step.
        usage_window_ = std::make_unique<UsageVariablesWindow>(this, *model, [this](bool read) { usage_step(read); });
        usage_window_->Show();
      }
      break;
    default:
      break;
  }
}

void CMainFrame::usage_step(bool read_side) {
  const vismodels::UsageStep step = vismodels::StepUsage(list_views_, read_side);
  // A message takes precedence over a place to open; with neither, the step does nothing visible.
  if (!step.message.empty())
    choices_.Message(this, step.message);
  else if (step.open)
    OpenSourceAtLine(step.file, step.line);
}

// The result is dereferenced unchecked, so the list table has to contain the output list.
void CMainFrame::ShowOutput() { show_list(*vismodels::list_kind(vismodels::output_list)); }

void CMainFrame::ShowProject() {
  wxCommandEvent e(wxEVT_MENU, W(ID_VIEW_PROJECT));
  // Called directly rather than through RunCommand, so the project tree is shown even when its
  // command is disabled.
  OnView(e);
}

void CMainFrame::close_pane_tab(wxWindow* bar) {
  std::string caption;
  int n = 0;
  if (bar == list_bar_) {
    // The selection is saved into the model first, because ShowTabs rebuilds the remaining lists
    // from it.
    list_bar_->TakeSelection();
    n = lists_.CloseCurrentTab(caption);
    list_bar_->ShowTabs();
  }
  if (bar == tree_bar_) n = tree_bar_->CloseCurrentTab(caption);
  wxAuiPaneInfo& pane = aui_.GetPane(bar);
  // A returned count above 1 keeps the pane open under the caption handed back; 1 or 0 hides it.
  if (n > 1)
    pane.Caption(wxString::FromUTF8(caption));
  else
    pane.Hide();
  aui_.Update();
}

// A docked pane's caption names its focused tab, as a floating one's does.
void CMainFrame::OnBarTabChanged(wxBookCtrlEvent& e) {
  e.Skip();
  const bool trees = e.GetEventObject() == tree_bar_->book();
  wxAuiPaneInfo& pane = aui_.GetPane(trees ? static_cast<wxWindow*>(tree_bar_) : list_bar_);
  const std::string caption =
      trees ? vismodels::tree_caption(trees_.FocusedKind()) : vismodels::list_caption(lists_.FocusedLetter());
  // An unchanged caption returns early, which spares the pane manager a new layout.
  if (!pane.IsOk() || caption.empty() || pane.caption == wxString::FromUTF8(caption)) return;
  pane.Caption(wxString::FromUTF8(caption));
  aui_.Update();
}

// Closing a pane closes its focused tab only; the pane goes with its last.
void CMainFrame::OnPaneClose(wxAuiManagerEvent& e) {
  // Without the veto the manager would hide the whole pane after this handler.
  e.Veto();
  if (e.GetPane()) close_pane_tab(e.GetPane()->window);
}

// ---- tools

void CMainFrame::start_polling() {
  // Created once and kept until the run ends, so starting again while it exists only restarts the
  // timer. Disabled windows take no input, but timer events still arrive.
  if (!disabler_) disabler_ = std::make_unique<wxWindowDisabler>();
  poll_timer_.Start(poll_ms);
}

void CMainFrame::OnPollTimer(wxTimerEvent&) {
  // False means nothing runs any more. Only then are the windows enabled again; keeping the
  // disabler would leave the program without input.
  if (!chain_.Poll()) {
    poll_timer_.Stop();
    disabler_.reset();
  }
  update_status_panes();
}

void CMainFrame::generator() {
  SchemeDialog dialog(this, vismodels::CDlgToolsGenerator::title(), generator_, GetExpertParamsReader(), nullptr);
  if (!choices_.RunDialog(dialog)) return;
  // The scheme is read only after the dialog was accepted, and polling begins only if the tool
  // started.
  if (chain_.OnToolsGenerator(generator_.GetScheme())) start_polling();
}

void CMainFrame::OnTools(wxCommandEvent& e) {
  bool runs = false;
  switch (command_of(e.GetId())) {
    case ID_TOOLS_ANALIZER: runs = chain_.OnToolsAnalizer(); break;
    case ID_TOOLS_EXPERT: runs = chain_.OnToolsExpert(); break;
    // Returns at once because generator starts the polling itself.
    case ID_TOOLS_GENERATOR: generator(); return;
    case ID_TOOLS_INSERT_COMMENTS:
      // The comment inserter rewrites the sources: edits are saved or dropped first.
      if (!OfferToSaveSources()) return;
      runs = chain_.OnToolsCommentInsertion();
      break;
    default: break;
  }
  if (runs) start_polling();
}

// Separate from the poll timer: this one ticks every 2 seconds for the state's OnTimer, the other
// asks the chain every 100 ms.
void CMainFrame::StartTimer() { tool_timer_.Start(2000); }
void CMainFrame::StopTimer() { tool_timer_.Stop(); }

void CMainFrame::OnToolTimer(wxTimerEvent&) {
  state_.OnTimer();
  update_status_panes();
}

// Runs on every idle event and timer tick, so each text is set only when it differs; otherwise the
// bar would be redrawn continually.
void CMainFrame::update_status_panes() {
  wxStatusBar* bar = GetStatusBar();
  if (!bar) return;
  // The tool pane is blank unless ticks have been counted or a tool is busy.
  const wxString tool = state_.toolTicks() != 0 || state_.busy() ? wxString::FromUTF8(state_.ToolPaneText()) : wxString();
  if (bar->GetStatusText(1) != tool) bar->SetStatusText(tool, 1);
  CFilesView* view = ActiveSourceView();
  const wxString line = view ? wxString::Format("Ln %d", view->CaretLine()) : wxString();
  if (bar->GetStatusText(2) != line) bar->SetStatusText(line, 2);
}

void CMainFrame::OnIdleStatus(wxIdleEvent& e) {
  update_status_panes();
  e.Skip();
}

// ---- state hooks

void CMainFrame::SetVersionCount(int version_id) { lists_.SetVersionCount(version_id); }

void CMainFrame::RemoveTrees() {
  // The model is emptied before ShowTabs, which would otherwise draw the old trees again.
  trees_.RemoveTrees();
  tree_bar_->ShowTabs();
  aui_.GetPane(tree_bar_).Hide();
  aui_.Update();
}

void CMainFrame::ProjectTreeChanged() {
  // Without a data base name the tree gets null in place of the reader and is built from the
  // project alone.
  trees_.ShowProject(state_.project_tree(), state_.app().db_name.empty() ? nullptr : &GetRoutinesReader());
  tree_bar_->ShowTabs();
}

void CMainFrame::ResetListsAndFilters() {
  // The qualified name selects the models' function, not this method of the same name.
  vismodels::ResetListsAndFilters(list_views_);
  list_bar_->ShowTabs();
  aui_.GetPane(list_bar_).Hide();
  aui_.Update();
}

// ---- tree bar

void CMainFrame::OnTreeSelChanged(wxTreeEvent& e) {
  trees_.OnTreeSelChanged(GetRoutinesReader(), state_.flags());
  e.Skip();
}

void CMainFrame::OnTreeContextMenu(wxContextMenuEvent& e) {
  const wxPoint p = e.GetPosition();
  if (p.x < 0 || p.y < 0) return;
  CTreeCtrlEx* t = tree_bar_->CurrentTree();
  if (!t) return;
  // Runs before the items are enabled below, because IsCommandEnabled judges by the same state
  // flags that are passed here.
  trees_.ShowContextMenu(GetRoutinesReader(), state_.flags());
  wxMenu menu;
  menu.Append(W(ID_TREE_GOTO), "&Go To");
  menu.Append(W(ID_TREE_OPEN), "&Open");
  menu.Append(W(ID_TREE_GOTO_CALL), "Go &to call");
  menu.Append(W(ID_TREE_VARIABLES), "&Variables");
  menu.Append(W(ID_TREE_CHARACTERISTICS), "&Characteristics");
  menu.Append(W(ID_TREE_DECISIONS), "&Decisions");
  for (int id : {ID_TREE_GOTO, ID_TREE_OPEN, ID_TREE_GOTO_CALL, ID_TREE_VARIABLES, ID_TREE_CHARACTERISTICS,
                 ID_TREE_DECISIONS})
    menu.Enable(W(id), IsCommandEnabled(id));
  // The frame is the popup's owner, so the items reach the handlers bound for the tree commands.
  PopupMenu(&menu, ScreenToClient(p));
}

void CMainFrame::OnTreeActivated(wxTreeEvent& e) {
  // The model decides what the double click means, and RunCommand then does nothing if that
  // command is disabled.
  switch (trees_.OnTreeDblClk(GetRoutinesReader())) {
    case vismodels::CTreeBar::DblClk::open_files: RunCommand(ID_TREE_OPEN); break;
    case vismodels::CTreeBar::DblClk::go_to: RunCommand(ID_TREE_GOTO); break;
    case vismodels::CTreeBar::DblClk::nothing: break;
  }
}

void CMainFrame::OnTree(wxCommandEvent& e) {
  std::string file;
  int line = 0;
  switch (command_of(e.GetId())) {
    // "main.for;" has 9 characters, so the first 8 are kept. An empty text takes off 0, which
    // keeps the unsigned length from wrapping.
    case ID_TREE_OPEN:
      // Item texts come with a ";" appended.
      for (const auto& item : trees_.SelectedItems())
        OpenSourceAtLine(item.text.substr(0, item.text.size() - (item.text.empty() ? 0 : 1)), -1);
      break;
    case ID_TREE_GOTO:
      trees_.GetSelectedFileName(GetRoutinesReader(), file, line);
      // line starts at 0, so a positive value shows that a place was found.
      if (!file.empty() && line > 0) OpenSourceAtLine(file, line);
      break;
    case ID_TREE_GOTO_CALL:
      trees_.GetSelectedCallFile(GetRoutinesReader(), file, line);
      if (!file.empty() && line > 0) OpenSourceAtLine(file, line);
      break;
    default:
      break;
  }
}

// The tree selection becomes the list's units; then its View command.
void CMainFrame::OnTreeList(wxCommandEvent& e) {
  const vismodels::ListKind* k = vismodels::list_kind_of_command(command_of(e.GetId()));
  if (!k) return;
  // The selection has to be in place before the View command runs, since that command builds the
  // list from it.
  vismodels::OnTreeList(list_views_, k->letter);
  RunCommand(k->view_command);
}

// ---- the rest

void CMainFrame::OnPanels(wxCommandEvent& e) {
  wxWindow* w = e.GetId() == ID_VIEW_TOOLBAR ? static_cast<wxWindow*>(GetToolBar()) : GetStatusBar();
  w->Show(!w->IsShown());
  // Makes the frame lay itself out again, so the space of a hidden bar is given to the rest.
  SendSizeEvent();
}

void CMainFrame::OnAbout(wxCommandEvent&) {
  wxMessageBox("Visualizer Version 4.0", "About Visualizer", wxOK | wxICON_INFORMATION, this);
}

// Close raises the close event, so leaving by the menu passes through the same save questions in
// OnClose.
void CMainFrame::OnExit(wxCommandEvent&) { Close(); }

void CMainFrame::OnClose(wxCloseEvent& e) {
  // A close that cannot be vetoed skips the questions, and unsaved edits are then dropped.
  if (e.CanVeto() && !OfferToSaveSources()) {
    e.Veto();
    return;
  }
  // The timers stop before the documents go, so that no tick works on windows being closed.
  poll_timer_.Stop();
  tool_timer_.Stop();
  disabler_.reset();
  // Safe from a second round of questions because the marks are cleared inside; it has to follow
  // the offer above.
  CloseSourceDocuments();
  e.Skip();  // the document frame closes and destroys the window
}

}  // namespace txm::visualizer
