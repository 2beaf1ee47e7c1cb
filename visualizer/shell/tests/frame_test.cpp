// The main frame over the real tool chain: the commands a state enables,
// a project made, analysed and given to the expert, the trees and the
// Output list it leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>

#include <wx/combobox.h>
#include <wx/propdlg.h>
#include <wx/radiobox.h>
#include <wx/bookctrl.h>
#include <wx/toolbar.h>

#include "gui_harness.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"
#include "progdb/schema.h"
#include "visualizer/core/ui_flags.h"
#include "visualizer/models/list_kinds.h"
#include "visualizer/shell/files_doc.h"
#include "visualizer/shell/status_bar.h"

namespace txm::visualizer::tests {
namespace {

using namespace viscore;

// Drives the main frame through its commands and compares what its windows show with the models
// behind them. Answers to file and other dialogs are queued in choices() before the command that
// asks for them, and the same object records the popups, messages and dialog titles to check
// afterwards. A tool command only starts its tool, so the test pumps events until chain().Busy()
// is false before it looks at results. The long test is one story: each stage uses the database,
// tabs and selections that earlier stages left, so its steps cannot be reordered freely.
bool output_has(const std::string& text) {
  for (const auto& l : frame().state().OutputLines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Lists the model's texts in pre-order and checks each against its window item on the way. A
// mismatch is recorded without stopping, so the caller still gets the whole list to compare.
std::vector<std::string> tree_texts(CTreeCtrlEx* t) {
  std::vector<std::string> out;
  for (int item : t->model().PreOrder()) {
    out.push_back(t->model().node(item).text);
    // The window shows what the model holds.
    EXPECT_EQ(t->GetItemText(t->WindowItem(item)).utf8_string(), out.back());
  }
  return out;
}

// Every list of the list table as its View command shows it: the tab and
// its list, the pane's caption, the tool-bar button's tip and the popup,
// each as the frame showed them before the table (characteristics of
// units, accumulation on).
void walk_the_list_table(CMainFrame& f) {
  // The expectations in the table hold only in this state of the sheet. A failed ASSERT leaves
  // this function only; the calling test goes on.
  ASSERT_EQ(f.GetCharacteristicsSheet().GetPuMode(), 0);
  ASSERT_TRUE(f.GetCharacteristicsSheet().GetAccumulation());
  // The whole popup in order, the same for each list that has one. The enabled texts are collected
  // in this order too, so the entries of on must keep it: for V, the first, second, fourth and
  // fifth items.
  const std::vector<std::string> items = {"&Go to",          "&Delete rows", "&Usage variables", "&Ascending sort",
                                          "D&escending sort", "Go to &call",  "&Comment"};
  const struct {
    char letter;
    const char* title;
    const char* caption;
    const char* tip;  // nullptr: no button
    int control;
    bool popup;
    std::vector<std::string> on;  // the items offered with one row selected
  } cases[] = {
      {'O', "Output", "Output", "Output", 142, false, {}},
      {'V', "Variables", "Variables list", "Variables", 135, true,
       {"&Go to", "&Delete rows", "&Ascending sort", "D&escending sort"}},
      {'H', "Characteristics", "Characteristics", "Characteristics", 139, true,
       {"&Go to", "&Delete rows", "&Usage variables", "&Ascending sort", "D&escending sort"}},
      {'D', "Decisions", "Decisions", "Decisions", 148, true,
       {"&Go to", "&Delete rows", "&Usage variables", "&Comment"}},
      {'S', "Spec comments", "Comments", nullptr, 150, true,
       {"&Go to", "&Delete rows", "&Usage variables", "&Ascending sort", "D&escending sort", "&Comment"}},
  };
  // A kind without a case fails at the search below; a case left without a kind shows up in this
  // count.
  ASSERT_EQ(vismodels::list_kinds().size(), std::size(cases));
  for (const vismodels::ListKind& k : vismodels::list_kinds()) {
    SCOPED_TRACE(std::string(1, k.letter));
    const auto* c =
        std::find_if(std::begin(cases), std::end(cases), [&](const auto& x) { return x.letter == k.letter; });
    ASSERT_NE(c, std::end(cases));
    // An answer is queued only for a kind that opens a dialog. One pushed for any other kind would
    // stay in the queue and put the later answers out of step.
    if (k.dialog != vismodels::ListDialog::none) choices().dialogs.push_back({true, nullptr, ""});
    ASSERT_TRUE(f.RunCommand(k.view_command));
    pump(50);
    CListBar* bar = f.GetListBar();
    const int tab = bar->CurrentTab();
    EXPECT_EQ(bar->book()->GetPageText(static_cast<size_t>(tab)), c->title);
    EXPECT_EQ(bar->GetTabLetter(tab), c->letter);
    EXPECT_EQ(f.aui().GetPane(bar).caption, c->caption);
    EXPECT_TRUE(f.aui().GetPane(bar).IsShown());
    wxListCtrl* list = bar->GetTabList(tab);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetId(), c->control);
    wxToolBarToolBase* tool = f.GetToolBar()->FindById(wx_command_id(k.view_command));
    if (c->tip) {
      ASSERT_NE(tool, nullptr);
      EXPECT_EQ(tool->GetShortHelp(), c->tip);
    } else {
      EXPECT_EQ(tool, nullptr);
    }

    // A right click on the first row, or in the empty list.
    wxPoint at(20, 40);
    // The expected items are those for exactly one selected row, so whatever earlier steps
    // selected is cleared first.
    for (long r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
    if (list->GetItemCount() > 0) {
      list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      wxRect row;
      ASSERT_TRUE(list->GetItemRect(0, row));
      // GetItemRect gives client coordinates, while the context menu event carries screen ones,
      // hence the ClientToScreen below. An empty list keeps the fixed point (20, 40).
      at = wxPoint(row.x + 5, row.y + row.height / 2);
    }
    // popups keeps growing from one list to the next, so the check is on the difference: one more
    // for a list with a popup, none for Output. The newest entry is then at the back.
    const size_t shown = choices().popups.size();
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, list->GetId(), list->ClientToScreen(at));
    click.SetEventObject(list);
    bar->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(choices().popups.size(), shown + (c->popup ? 1 : 0));
    if (!c->popup) continue;
    std::vector<std::string> texts, on;
    for (const auto& item : choices().popups.back()) {
      texts.push_back(item.text);
      if (item.enabled) on.push_back(item.text);
    }
    EXPECT_EQ(texts, items);
    EXPECT_EQ(on, c->on);
  }
}

// Holds only while no project has been opened in the frame: after ID_PROJECT_NEW the analyser
// command is on, as the next test shows. A command that is off is also refused by RunCommand,
// which then returns false.
TEST(MainFrame, AtStartOnlyTheAlwaysAvailableCommandsAreOn) {
  CMainFrame& f = frame();
  for (int id : {ID_FILE_OPEN, ID_PROJECT_NEW, ID_PROJECT_OPEN}) EXPECT_TRUE(f.IsCommandEnabled(id)) << id;
  for (int id : {ID_PROJECT_ADD, ID_PROJECT_DELETE, ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS,
                 ID_VIEW_VARIABLES, ID_VIEW_CHARACTERISTICS, ID_VIEW_DECISIONS, ID_VIEW_OUTPUT, ID_VIEW_SPEC_COMMENTS,
                 ID_TOOLS_ANALIZER, ID_TOOLS_EXPERT, ID_TOOLS_GENERATOR, ID_TOOLS_INSERT_COMMENTS, ID_TREE_OPEN})
    EXPECT_FALSE(f.IsCommandEnabled(id)) << id;
  EXPECT_FALSE(f.RunCommand(ID_TOOLS_ANALIZER));
  EXPECT_EQ(f.GetTitle(), "Visualizer");
  EXPECT_EQ(f.GetStatusBar()->GetFieldsCount(), 3);
}

TEST(MainFrame, ProjectAnalysedAndGivenToTheExpert) {
  testsupport::ScratchDir dir;
  const std::string fixtures = std::string(TXM_TEST_SRC_DIR) + "/tests/fixtures/";
  // The fixtures are copied because the run writes beside and into them: chain_main.db and
  // chain_main_0.ftx appear in the directory, and Insert comments changes chain_main.for itself.
  for (const char* name : {"chain_main.for", "chain_subs.for"})
    ASSERT_TRUE(testsupport::write_file(dir.file(name), testsupport::read_file(fixtures + name)));
  CMainFrame& f = frame();
  f.state().app().tools_dir = testsupport::bin_dir() + "/";

  choices().files.push_back({dir.file("chain_main.for")});
  ASSERT_TRUE(f.RunCommand(ID_PROJECT_NEW));
  // The project path is the first source's path without its extension; the database and the
  // generated file checked later start with the same name.
  EXPECT_EQ(f.state().app().project_path, dir.file("chain_main"));
  EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_ANALIZER));
  choices().files.push_back({dir.file("chain_subs.for")});
  ASSERT_TRUE(f.RunCommand(ID_PROJECT_ADD));
  EXPECT_EQ(tree_texts(f.GetTreeBar()->tree('R')),
            (std::vector<std::string>{"Project", "Source files", "chain_main.for", "chain_subs.for"}));

  ASSERT_TRUE(f.RunCommand(ID_TOOLS_ANALIZER));
  // The busy state and the disabled window are checked before any event is pumped, while the tool
  // that was just started cannot yet have been reported as finished.
  EXPECT_TRUE(f.state().busy());
  EXPECT_FALSE(f.IsEnabled()) << "the window takes no input while a tool runs";
  pump(50);
  EXPECT_FALSE(f.GetStatusBar()->GetStatusText(1).empty()) << "the tool-time pane names the step";
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  pump(200);
  EXPECT_TRUE(f.IsEnabled());
  std::string lines;
  for (const auto& l : f.state().OutputLines()) lines += l + "\n";
  EXPECT_TRUE(dir.exists("chain_main.db")) << lines;
  EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_EXPERT));
  EXPECT_TRUE(f.IsCommandEnabled(ID_VIEW_CALLS));
  EXPECT_TRUE(f.aui().GetPane(f.GetListBar()).IsShown());
  EXPECT_TRUE(output_has("Analyser done") || !f.state().OutputLines().empty());

  ASSERT_TRUE(f.RunCommand(ID_VIEW_PROGRAM_UNIT));
  const auto units = tree_texts(f.GetTreeBar()->tree('P'));
  ASSERT_GE(units.size(), 3u);
  EXPECT_EQ(units[0], "Files and PU");
  ASSERT_TRUE(f.RunCommand(ID_VIEW_CALLS));
  const auto calls = tree_texts(f.GetTreeBar()->tree('C'));
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "Calls");
  EXPECT_EQ(f.GetTreeBar()->CurrentLetter(), 'C');
  // A tab picked in a docked pane gives the pane its caption.
  EXPECT_EQ(f.aui().GetPane(f.GetTreeBar()).caption, "Calls tree");
  // Setting the notebook's selection raises the same page change event as a click on the tab, so
  // this tests the frame's handler and not the View command. The tab reads PU while the pane's
  // caption is the longer text.
  for (int i = 0; i < f.GetTreeBar()->GetTabCount(); ++i)
    if (f.GetTreeBar()->book()->GetPageText(static_cast<size_t>(i)) == "PU") f.GetTreeBar()->book()->SetSelection(static_cast<size_t>(i));
  pump(50);
  EXPECT_EQ(f.GetTreeBar()->CurrentLetter(), 'P');
  EXPECT_EQ(f.aui().GetPane(f.GetTreeBar()).caption, "Program units tree");
  ASSERT_TRUE(f.RunCommand(ID_VIEW_CALLS));
  EXPECT_EQ(f.aui().GetPane(f.GetTreeBar()).caption, "Calls tree");

  // A unit selected in the Calls tree goes to its line.
  CTreeCtrlEx* t = f.GetTreeBar()->tree('C');
  const auto items = t->model().PreOrder();
  // The second argument of Click is Shift and the third Ctrl. Item 1 alone is selected here; Ctrl
  // on item 3 gives 1 and 3, so two, with the focus on 3; Shift on item 1 then ranges back from 3
  // and gives 1, 2 and 3; a plain click leaves item 1 alone. Go to is on only with a single
  // selection.
  t->Click(items[1], false, false);
  pump(50);
  EXPECT_TRUE(t->IsSelected(t->WindowItem(items[1])));
  // Ctrl adds an item, Shift ranges from the focused one; the window follows.
  t->Click(items[3], false, true);
  EXPECT_EQ(t->model().GetSelectedCount(), 2);
  EXPECT_TRUE(t->IsSelected(t->WindowItem(items[3])));
  EXPECT_FALSE(f.IsCommandEnabled(ID_TREE_GOTO));
  t->Click(items[1], true, false);
  EXPECT_EQ(t->model().GetSelectedCount(), 3);
  EXPECT_TRUE(t->IsSelected(t->WindowItem(items[2])));
  t->Click(items[1], false, false);
  EXPECT_EQ(t->model().GetSelectedCount(), 1);
  EXPECT_FALSE(t->IsSelected(t->WindowItem(items[3])));
  EXPECT_TRUE(f.IsCommandEnabled(ID_TREE_GOTO));
  ASSERT_TRUE(f.RunCommand(ID_TREE_GOTO));
  pump(100);
  ASSERT_NE(f.ActiveSourceView(), nullptr);
  EXPECT_EQ(f.ActiveSourceView()->GetDocument()->GetFilename(), wxString(dir.file("chain_main.for")));
  // The line pane shows the line whole, up to five digits.
  {
    std::string file;
    int line = 0;
    // The expected line is taken from the selected tree item, so the check compares the pane with
    // the tree and does not depend on a number written here.
    f.trees().GetSelectedFileName(f.GetRoutinesReader(), file, line);
    ASSERT_GT(line, 0);
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(2), wxString::Format("Ln %d", line));
    // Field 2 is the last of three, where the size grip takes part of the width. TextRoom leaves
    // out the grip and the margins, so it tells whether a text fits, which the width of the field
    // alone does not.
    auto* status = dynamic_cast<CStatusBar*>(f.GetStatusBar());
    ASSERT_NE(status, nullptr);
    EXPECT_GE(status->TextRoom(2), status->GetTextExtent("Ln 99999").x);
    wxRect pane;
    ASSERT_TRUE(status->GetFieldRect(2, pane));
    EXPECT_GE(pane.width, 50);
  }

  // The lists of an analysed project, each after its dialog; a screenshot
  // of each dialog and tab, none of one colour.
  choices().dialogs.push_back({true, nullptr, "dialog_variables"});
  // A queued answer holds whether the dialog is accepted, a function to work on the open dialog or
  // null, and the name for its screenshot.
  ASSERT_TRUE(f.RunCommand(ID_VIEW_VARIABLES));
  EXPECT_EQ(f.GetListBar()->GetTabLetter(f.GetListBar()->CurrentTab()), 'V');
  EXPECT_GT(f.GetListBar()->GetTabList(f.GetListBar()->CurrentTab())->GetItemCount(), 0);
  std::string reason;
  EXPECT_TRUE(screenshot("list_variables", reason)) << reason;
  choices().dialogs.push_back({true, nullptr, "dialog_characteristics"});
  ASSERT_TRUE(f.RunCommand(ID_VIEW_CHARACTERISTICS));
  EXPECT_EQ(f.GetListBar()->GetTabLetter(f.GetListBar()->CurrentTab()), 'H');
  EXPECT_GT(f.GetListBar()->GetTabList(f.GetListBar()->CurrentTab())->GetItemCount(), 0);
  EXPECT_TRUE(screenshot("list_characteristics", reason)) << reason;
  EXPECT_EQ(f.aui().GetPane(f.GetListBar()).caption, "Characteristics");
  for (int i = 0; i < f.GetListBar()->GetTabCount(); ++i)
    if (f.GetListBar()->GetTabLetter(i) == 'V') f.GetListBar()->book()->SetSelection(static_cast<size_t>(i));
  pump(50);
  // The focused list in lists() has to follow the tab picked in the window, because closing the
  // pane acts on the focused list.
  EXPECT_EQ(f.lists().FocusedLetter(), 'V');
  EXPECT_EQ(f.aui().GetPane(f.GetListBar()).caption, "Variables list");
  // Characteristics is brought back to the front because the sort below is checked on the current
  // tab and on the model of list H together.
  for (int i = 0; i < f.GetListBar()->GetTabCount(); ++i)
    if (f.GetListBar()->GetTabLetter(i) == 'H') f.GetListBar()->book()->SetSelection(static_cast<size_t>(i));
  pump(50);
  EXPECT_EQ(f.aui().GetPane(f.GetListBar()).caption, "Characteristics");
  // Cancel leaves the bar as it was.
  const int tabs = f.GetListBar()->GetTabCount();
  choices().dialogs.push_back({false, nullptr, ""});
  // RunCommand returns true although the dialog is cancelled: the result tells that the command
  // was on and was run, not that it changed anything.
  ASSERT_TRUE(f.RunCommand(ID_VIEW_VARIABLES));
  EXPECT_EQ(f.GetListBar()->GetTabCount(), tabs);
  // A sort keeps the rows; the model and the window agree.
  const int rows = f.GetListBar()->GetTabList(f.GetListBar()->CurrentTab())->GetItemCount();
  f.RunListCommand(32811);
  EXPECT_EQ(f.GetListBar()->GetTabList(f.GetListBar()->CurrentTab())->GetItemCount(), rows);
  EXPECT_EQ(f.lists().list('H').rows(), rows);
  ASSERT_TRUE(f.RunCommand(ID_VIEW_SPEC_COMMENTS));
  EXPECT_EQ(f.GetListBar()->GetTabLetter(f.GetListBar()->CurrentTab()), 'S');
  EXPECT_TRUE(screenshot("list_spec_comments", reason)) << reason;
  // Closing the list pane as its close button does closes the focused tab only.
  const int open_tabs = f.GetListBar()->GetTabCount();
  // The event is built by hand, so it needs the pane and the manager that the aui library would
  // fill in. The bar and lists() each count the tabs, and both counts must fall by one while the
  // pane stays shown.
  wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
  close.SetPane(&f.aui().GetPane(f.GetListBar()));
  close.SetManager(&f.aui());
  f.GetEventHandler()->ProcessEvent(close);
  EXPECT_EQ(f.GetListBar()->GetTabCount(), open_tabs - 1);
  EXPECT_EQ(f.lists().GetTabCount(), open_tabs - 1);
  EXPECT_TRUE(f.aui().GetPane(f.GetListBar()).IsShown());
  // The titles are those of all dialogs since the start, in order, with the cancelled one
  // included. Spec comments added none, so it opens no dialog. A dialog added to an earlier step
  // must be added here too.
  EXPECT_EQ(choices().dialog_titles,
            (std::vector<std::string>{"Set variable's characteristics", "Set loop's or PU's characteristics",
                                      "Set variable's characteristics"}));

  // The tree popup's Variables: the list of the selected unit only.
  {
    ASSERT_TRUE(f.RunCommand(ID_VIEW_PROGRAM_UNIT));
    CTreeCtrlEx* units_tree = f.GetTreeBar()->tree('P');
    // The unit is looked up by its text, as its place in the tree is not fixed here; -1 stays when
    // it is missing and stops the test before the click.
    int init = -1;
    for (int item : units_tree->model().PreOrder())
      if (units_tree->model().node(item).text == "INIT") init = item;
    ASSERT_GE(init, 0);
    units_tree->Click(init, false, false);
    choices().dialogs.push_back({true, nullptr, ""});
    ASSERT_TRUE(f.RunCommand(ID_TREE_VARIABLES));
    // The tree command works on the selected item, and the dialog holds the unit's name with a
    // semicolon after it: INIT becomes INIT;.
    EXPECT_EQ(f.GetVarColumnsDialog().GetPUName(), "INIT;");
    EXPECT_EQ(f.GetListBar()->GetTabLetter(f.GetListBar()->CurrentTab()), 'V');
  }
  ASSERT_TRUE(f.RunCommand(ID_TOOLS_EXPERT));
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_GENERATOR));
  // A finished expert run turns its own command off and the generator's on. The end of the test
  // therefore runs the analyser again before it runs the expert again.
  EXPECT_FALSE(f.IsCommandEnabled(ID_TOOLS_EXPERT));

  // Closing the tree pane closes only its focused tab.
  const int tree_tabs = f.GetTreeBar()->GetTabCount();
  ASSERT_GE(tree_tabs, 2);
  std::string caption;
  // The return value is the number of tabs before the close: with three open it returns 3 and two
  // remain.
  EXPECT_EQ(f.GetTreeBar()->CloseCurrentTab(caption), tree_tabs);
  EXPECT_EQ(f.GetTreeBar()->GetTabCount(), tree_tabs - 1);
  EXPECT_FALSE(caption.empty());

  // A typed version the database lacks: Tolvane ends with 1, "not parallel".
  const size_t before = f.state().OutputLines().size();
  // The function runs while the dialog is open, so it can type a value that the combo box does not
  // offer. A failed ASSERT inside leaves the function only, not the test.
  choices().dialogs.push_back({true, [](wxDialog& d) {
    auto* combo = dynamic_cast<wxComboBox*>(d.FindWindow(1203));
    ASSERT_NE(combo, nullptr);
    combo->SetValue("v1");
  }, ""});
  ASSERT_TRUE(f.RunCommand(ID_TOOLS_GENERATOR));
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  EXPECT_GT(f.state().OutputLines().size(), before);
  EXPECT_TRUE(output_has("Complete, not parallel")) << "a version the database lacks";

  // The version the dialog offers first is one the expert wrote.
  choices().dialogs.push_back({true, nullptr, "dialog_generator"});
  ASSERT_TRUE(f.RunCommand(ID_TOOLS_GENERATOR));
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  // Only the last line is read, since the run before may have left its own "Complete, not
  // parallel" in the list. That text also contains "Complete", so the second check is needed to
  // tell the two results apart.
  EXPECT_NE(f.state().OutputLines().back().find("Complete"), std::string::npos);
  EXPECT_EQ(f.state().OutputLines().back().find("not parallel"), std::string::npos);
  EXPECT_TRUE(dir.exists("chain_main_0.ftx")) << f.state().OutputLines()[f.state().OutputLines().size() - 2];
  EXPECT_TRUE(f.IsEnabled());
  // Screenshots of dialogs are taken while a command is running, so their failures are gathered
  // and checked here. The message after << is built only when the check fails, so front() is not
  // called on an empty list.
  EXPECT_TRUE(choices().screenshot_failures.empty()) << choices().screenshot_failures.front();

  // After the expert the sheet has its Versions page: a version added there
  // gives the list its time columns.
  choices().dialogs.push_back({true, [](wxDialog& d) {
    auto& sheet = dynamic_cast<wxPropertySheetDialog&>(d);
    ASSERT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
    // Page 1 is the Versions page. It is selected, given time to appear and checked as shown
    // before OnAdd is called on the sheet.
    sheet.GetBookCtrl()->SetSelection(1);
    pump(100);
    ASSERT_TRUE(frame().GetCharacteristicsSheet().versions_page().shown);
    frame().GetCharacteristicsSheet().OnAdd();
  }, "dialog_characteristics_versions"});
  ASSERT_TRUE(f.RunCommand(ID_VIEW_CHARACTERISTICS));
  EXPECT_GT(f.GetCharacteristicsSheet().GetVersionCount(), 0);
  choices().dialogs.push_back({true, nullptr, "dialog_decisions"});
  ASSERT_TRUE(f.RunCommand(ID_VIEW_DECISIONS));
  EXPECT_EQ(f.GetListBar()->GetTabLetter(f.GetListBar()->CurrentTab()), 'D');
  ASSERT_TRUE(f.RunCommand(ID_VIEW_OUTPUT));
  EXPECT_EQ(f.GetListBar()->GetTabLetter(f.GetListBar()->CurrentTab()), 'O');
  EXPECT_TRUE(screenshot("list_output", reason)) << reason;
  EXPECT_TRUE(choices().screenshot_failures.empty()) << choices().screenshot_failures.front();
  // The walk has to come before the next step, which switches the sheet from units to loops, while
  // the table is written for units.
  walk_the_list_table(f);

  // A user comment on the loop DO 20 of the main program, from a row of the
  // Characteristics list shown by loops.
  choices().dialogs.push_back({true, [](wxDialog& d) {
    // The radio box need not be a direct child of the dialog, so the whole tree of windows is
    // searched with an explicit stack. If there were several, the last one visited would be used.
    wxRadioBox* mode = nullptr;
    wxWindowList stack = d.GetChildren();
    std::vector<wxWindow*> todo(stack.begin(), stack.end());
    while (!todo.empty()) {
      wxWindow* w = todo.back();
      todo.pop_back();
      if (auto* r = dynamic_cast<wxRadioBox*>(w)) mode = r;
      for (wxWindow* c : w->GetChildren()) todo.push_back(c);
    }
    ASSERT_NE(mode, nullptr);
    mode->SetSelection(1);
  }, ""});
  ASSERT_TRUE(f.RunCommand(ID_VIEW_CHARACTERISTICS));
  CListBar* bar = f.GetListBar();
  wxListCtrl* list = bar->GetTabList(bar->CurrentTab());
  ASSERT_EQ(bar->GetTabLetter(bar->CurrentTab()), 'H');
  long loop_row = -1;
  for (long r = 0; r < list->GetItemCount(); ++r) {
    int f2 = 0, f3 = 0, f0 = 0, f1 = 0, is_loop = 0;
    // The row's item data is the index of its record in the routines reader. The loop is thus
    // recognised by its record, whatever the row's text or place after a sort.
    f.GetRoutinesReader().GetRecordEx(static_cast<int>(list->GetItemData(r)), f2, f3, f0, f1, is_loop);
    if (is_loop && f1 == 12) loop_row = r;
    // Rows are deselected in the same pass, so that the loop's row is the only one selected when
    // the list commands below run.
    list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
  }
  ASSERT_GE(loop_row, 0) << "no row of the loop at line 12";
  list->SetItemState(loop_row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  f.RunListCommand(32818);  // Usage variables of the loop
  ASSERT_NE(f.usage_window(), nullptr);
  // The window is open but RunListCommand has returned, so events are pumped to let it be painted
  // before the screenshot.
  pump(150);
  EXPECT_TRUE(f.usage_window()->IsShown());
  EXPECT_TRUE(screenshot("dialog_usage_variables", reason)) << reason;
  f.usage_window()->Hide();
  f.RunListCommand(32835);
  ASSERT_NE(f.comment_window(), nullptr);
  pump(150);
  UserCommentWindow& comment = *f.comment_window();
  comment.comment()->SetSelection(1);  // "private"
  // SetSelection on a combo box raises no event, so the one a user's choice would raise is sent by
  // hand, after the selection is in place.
  wxCommandEvent chosen(wxEVT_COMBOBOX, comment.comment()->GetId());
  chosen.SetInt(1);
  chosen.SetEventObject(comment.comment());
  comment.comment()->ProcessWindowEvent(chosen);
  EXPECT_TRUE(screenshot("dialog_comment", reason)) << reason;
  // The variable is whichever one the window offers. It is kept for the search in the source
  // further down: for a variable X that would be CPRG private(X).
  const std::string variable = comment.variable()->GetValue().utf8_string();
  ASSERT_FALSE(variable.empty());
  ASSERT_TRUE(comment.Save()) << (choices().messages.empty() ? "" : choices().messages.back());
  comment.Hide();
  // A saved comment is what turns this command on; it was off at the start and the next step needs
  // it.
  EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_INSERT_COMMENTS));

  // Insert comments writes it into the source; the next analysis reads it
  // back as the user's rows.
  ASSERT_TRUE(f.RunCommand(ID_TOOLS_INSERT_COMMENTS));
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  const std::string source = testsupport::read_file(dir.file("chain_main.for"));
  EXPECT_NE(source.find("CPRG private(" + variable + ")"), std::string::npos) << source;
  // The source has changed, so only a new analysis is offered, and the views that read the
  // database stay off until it has run.
  EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_ANALIZER));
  EXPECT_FALSE(f.IsCommandEnabled(ID_VIEW_CALLS));
  // The deleted database's trees are gone; the Project tree remains.
  EXPECT_EQ(f.GetTreeBar()->GetTabCount(), 1);
  EXPECT_EQ(f.GetTreeBar()->CurrentLetter(), 'R');
  EXPECT_TRUE(f.trees().tree('P').PreOrder().empty());
  EXPECT_TRUE(f.trees().tree('C').PreOrder().empty());
  for (char kind : {'P', 'C'}) {
    // The tree windows can still be reached by letter after their tabs are closed, so they are
    // checked for items left over, as the models were above.
    CTreeCtrlEx* window = f.GetTreeBar()->tree(kind);
    EXPECT_EQ(window->GetChildrenCount(window->GetRootItem(), true), 0u) << kind;
  }
  EXPECT_EQ(tree_texts(f.GetTreeBar()->tree('R')),
            (std::vector<std::string>{"Project", "Source files", "chain_main.for", "chain_subs.for"}));
  EXPECT_EQ(f.aui().GetPane(f.GetTreeBar()).caption, "Project tree");
  EXPECT_TRUE(f.aui().GetPane(f.GetTreeBar()).IsShown());
  ASSERT_TRUE(f.RunCommand(ID_TOOLS_ANALIZER));
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  ASSERT_TRUE(f.RunCommand(ID_TOOLS_EXPERT));
  ASSERT_TRUE(pump_until([&] { return !f.chain().Busy(); }, 60000));
  EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_GENERATOR));
  // This database was made anew after the old one was deleted, so its rows come from the analysed
  // source and were not left behind by Save.
  EXPECT_FALSE(testsupport::query_lines(dir.file("chain_main.db"), "SELECT * FROM dep_user").empty());

  // The source view opened by Go to shows a file in the scratch directory, so it is closed before
  // that directory is removed.
  f.CloseSourceDocuments();
  pump(100);
  // Leave the directory before it goes.
  ASSERT_EQ(chdir("/"), 0);
}

// A text file or a cut database chosen as a project: one message naming it
// and the reason, no reader's assertion, and the source project stays with
// nothing enabled that would fail.
TEST(MainFrame, NoProgramDatabaseOpensNoProject) {
  testsupport::ScratchDir dir;
  // A project that opens well comes first, so that the failed attempts below have something to
  // leave unchanged.
  ASSERT_TRUE(testsupport::write_file(dir.file("a.for"), "      PROGRAM A\n      END\n"));
  ASSERT_TRUE(testsupport::write_file(dir.file("x.db"), "      PROGRAM X\n      END\n"));
  {
    // The block closes the database before the file is read back. The 2000 rows make it large
    // enough that half of it is still far more than the SQLite header.
    testsupport::TestDb db(dir.file("whole.db"), progdb::schema_statements);
    for (int i = 1; i <= 2000; ++i) db.row("files", {i, "f" + std::to_string(i) + ".for"});
  }
  const std::string whole = testsupport::read_file(dir.file("whole.db"));
  // The first half keeps the header, so SQLite takes the file for a database and then finds pages
  // missing. x.db has no such header and is turned down at once, hence the two different reasons.
  ASSERT_TRUE(testsupport::write_file(dir.file("cut.db"), whole.substr(0, whole.size() / 2)));
  CMainFrame& f = frame();
  choices().files.push_back({dir.file("a.for")});
  ASSERT_TRUE(f.RunCommand(ID_PROJECT_NEW));
  ASSERT_TRUE(f.IsCommandEnabled(ID_TOOLS_ANALIZER));
  // Taken after the good project is open: a refused file must neither add a line to the Output
  // list nor clear it.
  const std::vector<std::string> output = f.state().OutputLines();
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"x.db", "file is not a database"}, {"cut.db", "database disk image is malformed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = choices().messages.size();
    choices().files.push_back({dir.file(c.name)});
    // The same command takes a source or a database, and it returns true here too; the refusal
    // shows only in the message and in the unchanged state.
    ASSERT_TRUE(f.RunCommand(ID_PROJECT_NEW));
    pump(100);
    ASSERT_EQ(choices().messages.size(), before + 1);
    EXPECT_EQ(choices().messages.back(), dir.file(c.name) + " is not a program database: " + c.reason);
    EXPECT_EQ(f.state().app().project_path, dir.file("a"));
    EXPECT_EQ(f.state().OutputLines(), output);
    EXPECT_EQ(tree_texts(f.GetTreeBar()->tree('R')), (std::vector<std::string>{"Project", "Source files", "a.for"}));
    EXPECT_TRUE(f.IsCommandEnabled(ID_TOOLS_ANALIZER));
    // These commands need an analysed database. A file that was refused must not turn them on,
    // while the analyser stays on for a.for.
    for (int id : {ID_TOOLS_EXPERT, ID_TOOLS_GENERATOR, ID_TOOLS_INSERT_COMMENTS, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS,
                   ID_VIEW_VARIABLES, ID_VIEW_DECISIONS})
      EXPECT_FALSE(f.IsCommandEnabled(id)) << id;
  }
  // The scratch directory is removed when dir goes out of scope, so the process must not be left
  // standing in it.
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
}  // namespace txm::visualizer::tests
