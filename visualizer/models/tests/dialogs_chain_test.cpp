// The sheet, the dialogs, the tree bar and the list bar after scripted
// input, on a database that the tool chain wrote.
#include <gtest/gtest.h>

#include "chain_db.h"
#include "visualizer/core/read_param_expert.h"
#include "visualizer/models/characteristics_list.h"
#include "visualizer/models/characteristics_sheet.h"
#include "visualizer/models/list_bar.h"
#include "visualizer/models/list_views.h"
#include "visualizer/models/tree_bar.h"
#include "visualizer/models/usage_variables_dialog.h"
#include "visualizer/models/user_comment_dialog.h"
#include "visualizer/models/var_columns_dialog.h"
#include "visualizer/models/version_dialogs.h"

using namespace txm::vismodels;
using txm::viscore::CReadGeneralRouts;
using txm::viscore::CReadParamExpert;

namespace {

// SetUp runs again for each test, with a new directory and database, so the rows that one test
// inserts, shifts or saves do not reach the next.
class DialogsChain : public tests::ChainDb {};

// One sheet is shown five times, and each showing starts from what the last confirmed one left.
// The parts therefore depend on their order: the count of 1 expected after Cancel, for example,
// comes from the OnOK of the showing before it.
TEST_F(DialogsChain, SheetStagesUntilOk) {
  add_expert_rows();
  CReadParamExpert params;
  params.Read("prog");
  CCharacteristicsPropSheet sheet(params);
  // Without the expert: one page, no time columns.
  sheet.Show(false);
  EXPECT_FALSE(sheet.HasVersionsPage());
  EXPECT_FALSE(sheet.Enabled(IDC_SEQ_TIME));
  ASSERT_TRUE(sheet.OnOK());
  EXPECT_EQ(sheet.GetVersionCount(), 0);
  std::array<int, column_flag_count> flags;
  bool mcs = false;
  sheet.GetColumnFlags(flags, mcs);
  EXPECT_EQ(flags[1] + flags[5] + flags[6] + flags[7], 0);  // times off; PU mode: no tightly, dependency
  EXPECT_EQ(flags[10], 1);

  // With the expert, confirmed without opening the Versions page: the best version.
  sheet.Show(true);
  sheet.OnPuLoops(1);
  EXPECT_FALSE(sheet.Enabled(IDC_PARAMETERS));
  ASSERT_TRUE(sheet.OnOK());
  EXPECT_EQ(sheet.GetVersionCount(), 1);
  // The count is 1 although nothing was chosen: OnOK supplied this version itself, and
  // HasChosenVersions tells the two cases apart.
  EXPECT_FALSE(sheet.HasChosenVersions());
  EXPECT_EQ(sheet.GetVersionTitle(0), "v_1,2x4,default,eth");
  VersionChoice v = sheet.GetVersion(0);
  EXPECT_EQ(v.scheme, 1);
  sheet.GetColumnFlags(flags, mcs);
  // Loop mode reverses what the first showing gave: flags[10] goes from 1 to 0 and flags[5] from 0
  // to 1.
  EXPECT_EQ(flags[10], 0);
  EXPECT_EQ(flags[5], 1);
  EXPECT_EQ(sheet.GetPuMode(), 1);

  // Opening the page adds the best version; ADD twice adds one; Cancel keeps the confirmed state.
  sheet.Show(true);
  sheet.OpenVersionsPage();
  ASSERT_EQ(sheet.versions_page().versions.size(), 1u);
  sheet.OnAdd();
  EXPECT_EQ(sheet.versions_page().versions.size(), 1u);
  sheet.OnSelchangeScheme(1);  // v_2 has no prediction, so no grid
  sheet.OnAdd();
  EXPECT_EQ(sheet.versions_page().versions.size(), 2u);
  // Three changes are now pending: a second version, mode 0 and the depth "x". The failed OnOK
  // must not store part of them, and after OnCancel the confirmed values are back: one version,
  // mode 1, depth 99.
  sheet.OnPuLoops(0);
  sheet.general().level_depth = "x";
  EXPECT_FALSE(sheet.OnOK());  // not an integer: the sheet stays open
  sheet.OnCancel();
  EXPECT_EQ(sheet.GetVersionCount(), 1);
  EXPECT_EQ(sheet.GetPuMode(), 1);
  EXPECT_EQ(sheet.GetLevelDepth(), 99);

  // Every version deleted and confirmed: no time columns.
  sheet.Show(true);
  sheet.OpenVersionsPage();
  // OnDelete works on the selected entry. One delete empties the page, so reopening it had not
  // added the best version a second time. An emptied page that is confirmed gives no version,
  // unlike a page never opened, which gives the best one.
  sheet.versions_page().selected_version = 0;
  sheet.OnDelete();
  ASSERT_TRUE(sheet.OnOK());
  EXPECT_EQ(sheet.GetVersionCount(), 0);
  EXPECT_TRUE(sheet.Settings().versions.empty());

  // The mode confirmed before was 1. Once the filter is reset and set again, the next showing
  // starts with mode 0 and the new filter text.
  sheet.ResetFilter();
  sheet.SetFilter("MAIN;");
  sheet.Show(true);
  EXPECT_EQ(sheet.general().filter, "MAIN;");
  EXPECT_EQ(sheet.general().pu_mode, 0);
}

// Adding the same 4 to pvers.id and parperf.pver keeps each prediction tied to its version but
// separates ids from row positions. An id used as an index would ask for row 5 of two rows; the
// lookup by id still finds the title v_1, and the scheme reported is the id 5.
TEST_F(DialogsChain, BestTitleLooksTheSchemeUpById) {
  add_expert_rows();
  // The expert's ids start after the largest id: rows at positions 0 and 1 hold ids 5 and 6.
  sql_rows("UPDATE pvers SET id = id + 4; UPDATE parperf SET pver = pver + 4;");
  CReadParamExpert params;
  params.Read("prog");
  CCharacteristicsPropSheet sheet(params);
  sheet.Show(true);
  ASSERT_TRUE(sheet.OnOK());
  EXPECT_EQ(sheet.GetVersionTitle(0), "v_1,2x4,default,eth");
  EXPECT_EQ(sheet.GetVersion(0).scheme, 5);
}

TEST_F(DialogsChain, VersionDialogsAndColumns) {
  add_expert_rows();
  CReadParamExpert params;
  params.Read("prog");
  CDialogDecisions d;
  d.OnInitDialog(params);
  std::string scheme, units;
  int id = 0;
  d.GetScheme(scheme, id);
  EXPECT_EQ(scheme, "v_1");
  EXPECT_EQ(id, 1);
  // The argument is a position counted from 0, while GetScheme returns the database id: position 1
  // is the version with id 2. The choice must be confirmed with OnOK to survive the next
  // OnInitDialog.
  d.OnSelchangeScheme(1);
  d.OnOK();
  d.OnInitDialog(params);  // the last choice is selected again
  EXPECT_EQ(d.combo().selected, 1);
  d.GetScheme(scheme, id);
  EXPECT_EQ(id, 2);
  d.GetUnits(units);
  EXPECT_EQ(units, "for all");
  CDlgToolsGenerator g;
  g.OnInitDialog(params);
  // The typed name is only pending: OnCancel drops v_9, and GetScheme gives v_1 again.
  g.TypeScheme("v_9");
  g.OnCancel();
  EXPECT_EQ(g.GetScheme(), "v_1");

  CVarColumns vc;
  EXPECT_EQ(vc.GetColumnFlag(9), 0);  // never opened: not available
  vc.Show(true);
  // The same check mark is removed twice: cancelled, it leaves flag 3 at 1; confirmed, it makes it
  // 0.
  vc.SetCheck(3, false);
  vc.OnCancel();
  EXPECT_EQ(vc.GetColumnFlag(3), 1);
  vc.Show(true);
  vc.SetCheck(3, false);
  vc.OnOK();
  EXPECT_EQ(vc.GetColumnFlag(3), 0);
  EXPECT_EQ(vc.GetColumnFlag(9), 1);
  // Availability follows Show at once: flag 9 drops from 1 to 0 without an OnOK, whereas a check
  // mark counts only after one.
  vc.Show(false);
  EXPECT_EQ(vc.GetColumnFlag(9), 0);
  EXPECT_EQ(vc.GetColumnFlag(10), 0);
}

TEST_F(DialogsChain, TreesAndSelectionKinds) {
  CReadGeneralRouts routs;
  routs.Read("prog");
  CTreeBar bar;
  ASSERT_TRUE(bar.FillFilesAndPU(routs));
  const TreeModel& units = bar.tree('P');
  std::vector<std::string> texts;
  for (int i : units.PreOrder()) texts.push_back(units.node(i).text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Files and PU", "chain_main.for", "MAIN", "chain_subs.for", "INIT",
                                             "PING", "PONG"}));
  bar.FillCalls(routs);
  texts.clear();
  const TreeModel& calls = bar.tree('C');
  for (int i : calls.PreOrder()) texts.push_back(calls.node(i).text);
  // The tree has one item per call, not per unit: INIT stands twice because MAIN calls it twice.
  // PING and PONG call each other, so the branch ends at the second PING; expanding it again would
  // never finish.
  EXPECT_EQ(texts, (std::vector<std::string>{"Calls", "MAIN", "INIT", "INIT", "PING", "PONG", "PING"}));

  struct Case {
    char tab;
    std::string text;  // the item selected
    int open, go_to;
    bool call;
  };
  // A file can be opened, a unit can be gone to, and a root offers neither. ShowContextMenu
  // returns true just for the unit in the calls tree; INIT in the units tree gives false.
  const std::vector<Case> cases = {{'P', "Files and PU", 0, 0, false}, {'P', "chain_subs.for", 1, 0, false},
                                   {'P', "INIT", 0, 1, false},         {'C', "PONG", 0, 1, true},
                                   {'R', "Source files", 0, 0, false}, {'R', "chain_main.for", 1, 0, false}};
  txm::viscore::ProjectTree project;
  ASSERT_TRUE(project.FillProject({"chain_main.for", "chain_subs.for"}));
  bar.ShowProject(project, &routs);
  EXPECT_EQ(bar.tree('R').node(2).data, 1);  // the first file record
  // The order of adding fixes the positions: P is 0, C is 1 and R is 2. The closing steps at the
  // end of this test rely on it.
  for (char k : {'P', 'C', 'R'}) bar.AddTree(k);
  for (const Case& c : cases) {
    int index = 0;
    ASSERT_TRUE(bar.FindTab(c.tab, index));
    bar.SelectTab(index);
    TreeModel& t = bar.tree(c.tab);
    for (int i : t.PreOrder())
      if (t.node(i).text == c.text) t.OnLButtonDown(TreeModel::Hit::item, i, false, false);
    // New flags for every case, so that a 1 set for an earlier item cannot pass for the answer to
    // this one.
    txm::viscore::UiFlags flags;
    EXPECT_EQ(bar.ShowContextMenu(routs, flags), c.call) << c.text;
    EXPECT_EQ(flags.canOpenFile, c.open) << c.text;
    EXPECT_EQ(flags.canGoToFile, c.go_to) << c.text;
  }
  // Double clicks: a file opens, a unit goes to its line, a root does nothing.
  const std::vector<std::pair<std::string, CTreeBar::DblClk>> clicks = {
      {"chain_subs.for", CTreeBar::DblClk::open_files},
      {"PONG", CTreeBar::DblClk::go_to},
      {"Files and PU", CTreeBar::DblClk::nothing}};
  int tab = 0;
  bar.FindTab('P', tab);
  bar.SelectTab(tab);
  for (const auto& [text, action] : clicks) {
    // OnTreeDblClk is given no item; it acts on the one selected in the focused tab, so the click
    // has to come first.
    TreeModel& t = bar.tree('P');
    for (int i : t.PreOrder())
      if (t.node(i).text == text) t.OnLButtonDown(TreeModel::Hit::item, i, false, false);
    EXPECT_EQ(bar.OnTreeDblClk(routs), action) << text;
  }
  bar.FindTab('R', tab);
  bar.SelectTab(tab);

  std::string file;
  int line = 0;
  bar.GetSelectedCallFile(routs, file, line);  // the R tab is focused: no call
  EXPECT_EQ(file, "");
  int index = 0;
  bar.FindTab('C', index);
  bar.SelectTab(index);
  // The C tree has kept PONG selected from the table of cases, so focusing its tab is enough to
  // get a file and a line.
  bar.GetSelectedCallFile(routs, file, line);
  EXPECT_EQ(file, "chain_subs.for");
  EXPECT_EQ(line, 12);
  // Several units selected as a filter; a file gives its units.
  bar.FindTab('P', index);
  bar.SelectTab(index);
  TreeModel& t = bar.tree('P');
  // The last double click left the root selected. The selection is emptied first, so that the
  // filter is built from the two items picked below alone.
  t.SelectItems(TreeModel::none, TreeModel::none);
  for (int i : t.PreOrder())
    if (t.node(i).text == "PING" || t.node(i).text == "chain_main.for") t.SetItemSelected(i, true, false);
  // Two items give two names, each closed by a semicolon: the file chain_main.for stands for its
  // unit MAIN, and PING for itself.
  EXPECT_EQ(GetTreeSelectionFilter(bar.SelectedItems(), routs), "MAIN;PING;");

  // A file named twice: "Incorrect data base", the items before it kept.
  sql_rows("INSERT INTO files VALUES (9, 'chain_main.for');");
  routs.Read("prog");
  // Gathers the messages given from here on; the refused fill must produce exactly one.
  txm::viscore::tests::Messages m;
  EXPECT_FALSE(bar.FillFilesAndPU(routs));
  EXPECT_EQ(m.seen, std::vector<std::string>{"Incorrect data base"});
  // The seven are the root, two files and four units, the same as in the first fill: the repeated
  // file has the largest id and is met after all of them.
  EXPECT_EQ(bar.tree('P').PreOrder().size(), 7u);

  // Closing the tabs: the last remaining one takes the focus; the last hides the bar.
  bar.set_visible(true);
  // Closing P at position 0 leaves C and R, and the focus goes to R, whose caption is "Project
  // tree". Closing R leaves C, and closing C returns false and hides the bar.
  bar.SelectTab(0);
  EXPECT_TRUE(bar.OnCloseTab());
  EXPECT_EQ(bar.caption(), "Project tree");
  EXPECT_TRUE(bar.OnCloseTab());
  EXPECT_EQ(bar.FocusedKind(), 'C');
  EXPECT_FALSE(bar.OnCloseTab());
  EXPECT_FALSE(bar.visible());
}

TEST_F(DialogsChain, ListBarTabsMenusAndSources) {
  CReadGeneralRouts routs;
  routs.Read("prog");
  CListBar bar;
  bar.set_visible(true);
  txm::viscore::CReadLoops loops;
  CharacteristicsSettings s;
  s.flags.fill(0);
  s.pu_mode = 1;
  CreateCharacteristicsList(bar.list('H'), s);
  FillCharacteristics(bar.list('H'), s, loops, routs, "prog");
  // The list is created and filled before it has a tab. AddTab returns the position that SelectTab
  // needs, and the selection calls below read from the focused tab's list.
  bar.SelectTab(bar.AddTab('H'));
  bar.list('H').SelectOnly(0);
  std::string file;
  int line = 0;
  bar.GetSelectedSource(routs, file, line);
  EXPECT_EQ(file, "chain_main.for");
  EXPECT_EQ(line, 9);
  char letter = 0;
  EXPECT_EQ(bar.GetSelectedLoopOrPU(routs, letter), loop10);
  EXPECT_EQ(letter, 'H');
  // The first argument is the column under the pointer: 2 becomes the sort column. The later call
  // with -1 hits no column and leaves the 2 in place.
  ListMenu m = bar.OnContextMenu(2, 1, true);
  EXPECT_TRUE(m.shown && m.comment && m.usage_variables);
  EXPECT_FALSE(m.go_to_call);
  EXPECT_EQ(bar.sort_column(), 2);
  bar.OnContextMenu(-1, 1, true);
  EXPECT_EQ(bar.sort_column(), 2);
  // With a second row selected, the commands that need a single row are withdrawn, but deleting
  // still works on both: of three rows one remains.
  bar.list('H').SetSelected(1, true);
  m = bar.OnContextMenu(-1, 1, true);
  EXPECT_FALSE(m.go_to || m.comment || m.usage_variables);
  bar.OnDeleteRows();
  EXPECT_EQ(bar.list('H').rows(), 1);
  EXPECT_FALSE(bar.GetSelectedCallSource(routs, file, line));

  // Units along the calls: "Go to call" opens the caller at the call's line.
  int index = 0;
  // CloseCurrentTab acts on the focused tab, so H is focused first. It is closed before the list
  // is created again under the same letter with the settings of the unit mode.
  bar.FindTab('H', index);
  bar.SelectTab(index);
  std::string caption;
  bar.CloseCurrentTab(caption);
  s.pu_mode = 0;
  s.accumulation = false;
  CreateCharacteristicsList(bar.list('H'), s);
  FillCharacteristics(bar.list('H'), s, loops, routs, "prog");
  bar.SelectTab(bar.AddTab('H'));
  bar.list('H').SelectOnly(2);  // INIT 1.2
  m = bar.OnContextMenu(-1, 0, false);
  EXPECT_TRUE(m.go_to_call);
  EXPECT_FALSE(m.comment);
  ASSERT_TRUE(bar.GetSelectedCallSource(routs, file, line));
  EXPECT_EQ(file, "chain_main.for");
  EXPECT_EQ(line, 7);
  bar.GetSelectedSource(routs, file, line);  // the called unit's own line
  EXPECT_EQ(file, "chain_subs.for");
  EXPECT_EQ(line, 1);
  // The number returned depends on the mode: for the loop rows above it was a loop's id, here it
  // is a unit's id from another table.
  EXPECT_EQ(bar.GetSelectedLoopOrPU(routs, letter), unit("INIT"));
  bar.SelectTab(bar.AddTab('D'));
  m = bar.OnContextMenu(-1, 1, true);
  EXPECT_FALSE(m.ascending || m.descending || m.go_to_call);
  // An even share of 300 for two tabs would be 150, but the width stops at 100. With the three
  // tabs added below the share is 60, and the width comes out at 58.
  EXPECT_EQ(bar.TabWidth(300), 100);
  bar.AddTab('V');
  bar.AddTab('S');
  bar.AddTab('O');
  EXPECT_EQ(bar.TabWidth(300), 58);
  bar.CreateOutputList({"Created 2 parallel versions"});
  EXPECT_EQ(bar.list('O').Cell(0, 0), "Created 2 parallel versions");
  bar.ResetAll();
  EXPECT_EQ(bar.GetTabCount(), 0);
  EXPECT_TRUE(bar.visible());  // the Output tab was there when the others closed
}

TEST_F(DialogsChain, CommentSavesRows) {
  int saved = 0;
  // Every dialog made here counts its successful saves in the same variable. It is captured by
  // reference, so the count goes on after the dialog is returned by value.
  auto dialog = [&](int loop) {
    CUserComment d("prog", [&] { ++saved; });
    d.OnInitDialog(loop, 'S', 1);
    return d;
  };
  // MAIN's second loop writes B and A, both arrays, and I: one scalar.
  CUserComment d = dialog(loop20);
  ASSERT_EQ(d.variable.entries.size(), 1u);
  EXPECT_EQ(d.variable.text, "I");
  EXPECT_EQ(d.loop(), loop20);
  EXPECT_EQ(d.reduction.entries.size(), 10u);  // MAXLOC and MINLOC with arrays written
  d.OnSelchangeComment(1);  // private
  ASSERT_TRUE(d.OnSave());
  txm::viscore::tests::Messages m;
  // Nothing was changed since the save before, so the same comment would be stored twice; it is
  // refused with a message.
  EXPECT_FALSE(d.OnSave());
  d.OnSelchangeComment(5);  // reduction
  EXPECT_TRUE(d.reduction.enabled);
  d.OnSelchangeReduction(8);  // MAXLOC
  EXPECT_TRUE(d.loc_array.enabled);
  d.loc_number = "2";
  ASSERT_TRUE(d.OnSave());
  // Another operation on the same variable is a new comment and is accepted beside MAXLOC;
  // repeating it right after is refused.
  d.OnSelchangeReduction(0);
  ASSERT_TRUE(d.OnSave());
  EXPECT_FALSE(d.OnSave());
  d.reduction.Type("SUMM");
  EXPECT_FALSE(d.OnSave());
  // The wrong reduction text SUMM is still in place, yet the message is about the comment type:
  // that one is judged first.
  d.comment.Type("privat");
  EXPECT_FALSE(d.OnSave());
  d.OnSelchangeComment(7);  // loop
  // The count must be a whole number from 1 up to 2147483647, the largest signed 32-bit value.
  // Zero, one above the limit, a fraction and an empty text each give a message of their own.
  for (const char* bad : {"0", "2147483648", "1.5", ""}) {
    d.iteration_number = bad;
    EXPECT_FALSE(d.OnSave()) << bad;
  }
  d.iteration_number = "2147483647";
  ASSERT_TRUE(d.OnSave());
  // A different count for the same loop does not replace the first: loop_iter holds both rows at
  // the end.
  d.iteration_number = "10";
  ASSERT_TRUE(d.OnSave());
  EXPECT_EQ(m.seen, (std::vector<std::string>{"Not save, comment already exist", "Not save, comment already exist",
                                              "Incorrect reduction type", "Incorrect comment type",
                                              "Incorrect iteration number", "Incorrect iteration number",
                                              "Incorrect iteration number", "Incorrect iteration number"}));
  // The five are the private variable, MAXLOC, SUM and the two iteration counts; the eight
  // refusals did not reach the callback.
  EXPECT_EQ(saved, 5);
  const std::string l = std::to_string(loop20);
  const int i_var = one("SELECT id FROM vars WHERE T_ident = 'I' AND routine = 1");
  // The inner join drops dependences that have no dep_user row. The left join keeps the private
  // entry, which has no operation and therefore shows NULL.
  EXPECT_EQ(query("SELECT d.T_type, d.var, d.dim, r.T_redop FROM depends d JOIN dep_user u ON u.depend_id = d.id "
                  "LEFT JOIN dep_redop r ON r.depend_id = d.id WHERE d.loop = " + l + " ORDER BY d.id"),
            (std::vector<std::string>{"PRIV|" + std::to_string(i_var) + "|0|NULL", "RED|" + std::to_string(i_var) + "|0|MAXLOC",
                                      "RED|" + std::to_string(i_var) + "|0|SUM"}));
  // A single row, from the MAXLOC save with its loc_number of 2; the SUM save added none.
  EXPECT_EQ(query("SELECT dims FROM dep_redloc"), std::vector<std::string>{"2"});
  EXPECT_EQ(query("SELECT iter FROM loop_iter WHERE loop = " + l), (std::vector<std::string>{"2147483647", "10"}));

  // A unit's row in the Characteristics list stands for the unit's root loop.
  CUserComment unit_row("prog", nullptr);
  unit_row.OnInitDialog(unit("MAIN"), 'H', 0);
  EXPECT_EQ(unit_row.loop(), one("SELECT root FROM routines WHERE T_ident = 'MAIN'"));

  // INIT's loop writes T and J and the array X(J); MAIN's first loop no array.
  CUserComment init = dialog(loop30);
  EXPECT_EQ(init.variable.entries.size(), 2u);
  EXPECT_EQ(init.loc_array.text, "X(J)");
  CUserComment first = dialog(loop10);
  // Two fewer than the 10 for loop20: MAXLOC and MINLOC need a written array, and this loop has
  // none.
  EXPECT_EQ(first.reduction.entries.size(), 8u);

  // A unit whose own operators write no scalar offers neither variables nor comment types.
  CUserComment none("prog", nullptr);
  none.OnInitDialog(unit("PING"), 'H', 0);
  EXPECT_FALSE(none.variable.enabled);
  EXPECT_FALSE(none.comment.enabled);
  EXPECT_FALSE(none.OnSave());
}

TEST(UsageLines, AscendingWithoutRepeats) {
  UsageSide side;
  const std::vector<std::pair<std::string, unsigned>> usages = {{"A(I)", 30}, {"X", 5},  {"A(I)", 10},
                                                                {"A(I)", 20}, {"A(J)", 7}, {"A(I)", 10}};
  for (const auto& [text, line] : usages) add_usage_line(side, text, line);
  EXPECT_EQ(side.combo.entries.size(), 3u);  // A(I) and A(J) apart
  EXPECT_EQ(side.LinesOf(0), (std::vector<unsigned>{10, 20, 30}));
  EXPECT_EQ(side.LinesOf(1), (std::vector<unsigned>{5}));
  EXPECT_EQ(side.LinesOf(2), (std::vector<unsigned>{7}));
  side.combo.Select(0);
  CUsageVariables u;
  std::vector<std::string> steps;
  for (int i = 0; i < 5; ++i) {
    UsageStep s = u.OnGoTo(side);
    steps.push_back(s.open ? std::to_string(s.line) : s.message);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"10", "20", "30", "Variable A(I) is not in use any more",
                                             "Variable A(I) is not in use any more"}));
}

TEST(TabKinds, TitlesDecide) {
  // The tree bar's own table holds: 'R' is the Project tab, 'P' the units tab.
  const std::vector<std::pair<std::string, char>> trees = {
      {"Project", 'R'}, {"PU", 'P'}, {"Calls", 'C'}, {"Files and PU", 'U'}, {"calls", 'U'}};
  for (const auto& [text, kind] : trees) EXPECT_EQ(tree_tab_kind(text), kind) << text;
  EXPECT_EQ(tree_caption('P'), "Program units tree");
  const std::vector<std::pair<std::string, char>> lists = {
      {"Output", 'O'},   {"Variables", 'V'},     {"Characteristics", 'H'}, {"Decisions", 'D'},
      {"Spec comments", 'S'}, {"Comments", 'U'}, {"output", 'U'}};
  for (const auto& [text, letter] : lists) EXPECT_EQ(list_tab_letter(text), letter) << text;
  // Title and caption are separate texts: the S tab is titled "Spec comments" and captioned
  // "Comments", which is why "Comments" as a title gives 'U' above.
  EXPECT_EQ(list_caption('S'), "Comments");
}

TEST_F(DialogsChain, UsageVariablesSteps) {
  CUsageVariables u;
  u.OnInitDialog("prog", loop20, 'H', 1);
  std::vector<std::string> read;
  for (const ComboEntry& e : u.read_side.combo.entries) read.push_back(e.text);
  EXPECT_EQ(read, (std::vector<std::string>{"I", "B(I-1)", "A(I)", "B(I)", "N"}));
  u.OnSelchange(u.read_side, 0);
  EXPECT_EQ(u.read_side.LinesOf(0), (std::vector<unsigned>{13, 14}));
  UsageStep s1 = u.OnGoTo(u.read_side), s2 = u.OnGoTo(u.read_side), s3 = u.OnGoTo(u.read_side);
  EXPECT_EQ(s1.line, 13);
  EXPECT_EQ(s2.line, 14);
  EXPECT_FALSE(s3.open);
  EXPECT_EQ(s3.message, "Variable I is not in use any more");
  u.OnSelchange(u.read_side, 1);
  EXPECT_EQ(u.OnGoTo(u.read_side).line, 13);
  CUsageVariables spec;
  spec.OnInitDialog("prog", loop20, 'S', 1);
  // For the same loop, the S list loads no usages, and a step on an empty side opens nothing.
  EXPECT_TRUE(spec.read_side.combo.entries.empty());
  EXPECT_FALSE(spec.OnGoTo(spec.write_side).open);
}

TEST_F(DialogsChain, ViewCommandsThroughTheFrame) {
  // Added before SetState opens the database, so that the frame finds the versions and sets
  // expertDone.
  add_expert_rows();
  txm::viscore::FrameState frame;
  frame.SetState('D', "prog");
  ASSERT_EQ(frame.flags().expertDone, 1);
  CListBar bar;
  CTreeBar trees;
  CCharacteristicsPropSheet sheet(frame.GetExpertParamsReader());
  CDialogDecisions decisions;
  CVarColumns columns;
  ListViews v{frame, bar, trees, sheet, decisions, columns, nullptr, nullptr};

  // The tree selection INIT becomes the sheet's filter.
  ASSERT_TRUE(trees.FillFilesAndPU(frame.GetRoutinesReader()));
  trees.SelectTab(trees.AddTree('P'));
  TreeModel& t = trees.tree('P');
  for (int i : t.PreOrder())
    if (t.node(i).text == "MAIN") t.OnLButtonDown(TreeModel::Hit::item, i, false, false);
  OnTreeList(v, 'H');
  sheet.Show(true);
  sheet.OnPuLoops(1);
  ASSERT_TRUE(sheet.OnOK());
  OnViewList(v, 'H', false);  // Cancel: nothing
  EXPECT_EQ(bar.GetTabCount(), 0);
  OnViewList(v, 'H', true);
  ASSERT_EQ(bar.GetTabCount(), 1);
  EXPECT_TRUE(bar.visible());
  // The filter MAIN taken from the tree leaves MAIN's two loops; INIT's loop is not listed.
  EXPECT_EQ(bar.list('H').rows(), 2);
  // The header joins the column's title with that of the best version, which OnOK supplied because
  // the Versions page was not opened.
  EXPECT_EQ(bar.list('H').columns()[4].header, "Sequential time v_1,2x4,default,eth");

  decisions.OnInitDialog(frame.GetExpertParamsReader());
  decisions.OnOK();
  OnViewList(v, 'D', true);
  OnViewList(v, 'S');
  OnViewList(v, 'O');
  EXPECT_EQ(bar.list('O').Cell(0, 0), "Created 2 parallel versions");
  // Characteristics again: its tab moves to the end.
  OnViewList(v, 'H', true);
  // The tabs were H, D, S, O and are now D, S, O, H: there are still four, so H was moved and not
  // added twice.
  EXPECT_EQ(bar.GetTabLetter(3), 'H');
  EXPECT_EQ(bar.FocusedLetter(), 'H');

  // A comment on the selected loop row; Insert comments becomes available.
  bar.list('H').SelectOnly(1);
  CUserComment* c = OnComment(v);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->loop(), loop20);
  c->OnSelchangeComment(1);
  ASSERT_TRUE(c->OnSave());
  // Saving in a dialog opened through OnComment reports back to the frame, which sets
  // commentsPending.
  EXPECT_EQ(frame.flags().commentsPending, 1);
  CUsageVariables* u = OnUsageVariables(v);
  ASSERT_NE(u, nullptr);
  UsageStep s = StepUsage(v, false);
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.file, "chain_main.for");
  EXPECT_EQ(s.line, 13);

  columns.Show(true);
  columns.OnOK();
  OnTreeList(v, 'V');
  // The tree still has MAIN selected from the start, and OnTreeList now hands it to the columns
  // dialog instead of the sheet.
  EXPECT_EQ(columns.GetPUName(), "MAIN;");
  OnViewList(v, 'V', true);
  EXPECT_EQ(bar.list('V').rows(), 5);
  EXPECT_EQ(bar.list('V').columns().size(), 10u);

  ResetListsAndFilters(v);
  EXPECT_EQ(bar.GetTabCount(), 0);
  EXPECT_EQ(sheet.GetFilter(), "for all");
  EXPECT_EQ(columns.GetPUName(), "for all");
}

TEST_F(DialogsChain, ProjectTreeOfADatabaseWithARepeatedFile) {
  sql_rows("INSERT INTO files VALUES (9, 'chain_main.for');");
  // Set up before SetState, so that a message given while the database is opened is counted too.
  txm::viscore::tests::Messages m;
  txm::viscore::FrameState frame;
  frame.SetState('D', "prog");
  CTreeBar trees;
  trees.ShowProject(frame.project_tree(), &frame.GetRoutinesReader());
  EXPECT_FALSE(trees.FillFilesAndPU(frame.GetRoutinesReader()));
  EXPECT_EQ(m.seen, (std::vector<std::string>{"Incorrect data base", "Incorrect data base"}));
  std::vector<std::string> texts;
  for (int i : trees.tree('R').PreOrder()) texts.push_back(trees.tree('R').node(i).text);
  // The project tree is still complete, and the repeated file name appears in it once.
  EXPECT_EQ(texts, (std::vector<std::string>{"Project", "Source files", "chain_main.for", "chain_subs.for"}));
}

}  // namespace
