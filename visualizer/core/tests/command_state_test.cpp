/*
 * Drives a FrameState through project events and state letters and compares the whole set of
 * enabled commands, so a command left on by mistake fails a test just as one left off does. The
 * expected sets build on the commands that a loaded database turns on together. Another test looks
 * below the commands and compares the flags that SetState writes for each letter. The databases
 * are made under plain base names in a scratch directory, which must be the current directory
 * while a state is set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/core/frame_state.h"
#include "visualizer/core/project_files.h"
#include "visualizer/core/spec_comment_types.h"
#include "visualizer/core/tool_process.h"
#include "visualizer/core/ui_flags.h"

namespace {

using namespace txm::viscore;
using txm::testsupport::ScratchDir;

// Every command with an update handler, the panes and the list's Go to.
const int kHandled[] = {ID_VIEW_PROJECT,        ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS,          ID_VIEW_VARIABLES,
                        ID_VIEW_CHARACTERISTICS, ID_VIEW_DECISIONS,    ID_VIEW_OUTPUT,         ID_VIEW_SPEC_COMMENTS,
                        ID_TOOLS_ANALIZER,       ID_TOOLS_EXPERT,      ID_TOOLS_GENERATOR,     ID_TOOLS_INSERT_COMMENTS,
                        ID_PROJECT_ADD,          ID_PROJECT_DELETE,    ID_TREE_OPEN,           ID_TREE_GOTO,
                        ID_TREE_GOTO_CALL,       ID_TREE_VARIABLES,    ID_TREE_CHARACTERISTICS, ID_TREE_DECISIONS,
                        ID_INDICATOR_LINE,       ID_INDICATOR_TOOL_TIME, ID_LIST_GOTO};

// Sees only the ids listed in kHandled. ID_FILE_OPEN is not among them, so tests that care about
// it ask CommandEnabled directly.
std::set<int> enabled(const FrameState& s) {
  std::set<int> on;
  for (int id : kHandled)
    if (s.CommandEnabled(id)) on.insert(id);
  return on;
}

// The decision commands are left out on purpose: they are still off after analysis and come on
// with the expert's state.
const std::set<int> kDbViews = {ID_VIEW_VARIABLES, ID_VIEW_CHARACTERISTICS, ID_VIEW_OUTPUT, ID_VIEW_SPEC_COMMENTS,
                                ID_TREE_VARIABLES, ID_TREE_CHARACTERISTICS};

// Takes a by value, so the shared kDbViews stays unchanged and each call returns a fresh union.
std::set<int> with(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Each test gets its own directory, so a database made by one is not found by the next. dir is
// declared first and therefore outlives messages.
class CommandStateTest : public ::testing::Test {
 protected:
  ScratchDir dir{ScratchDir::enter};
  tests::Messages messages;
};

// The events run in order on one FrameState, so each expected set is the outcome of all steps up
// to it. The generator step does nothing and must still show the set left by the saved comment.
// Moving or removing a step changes what the later ones start from.
TEST_F(CommandStateTest, EventsEnableTheirCommands) {
  tests::make_db("prog", "INSERT INTO files VALUES (1, 'prog.for');");
  FrameState s;
  // The lambdas capture nothing, which lets them convert to plain function pointers; the state
  // reaches them as the argument.
  struct Event {
    const char* what;
    void (*apply)(FrameState&);
    std::set<int> on;
  } events[] = {
      {"construction", [](FrameState&) {}, {}},
      {"new project", [](FrameState& st) { OnNewProject(st, "prog.for"); },
       {ID_VIEW_PROJECT, ID_TOOLS_ANALIZER, ID_PROJECT_ADD, ID_PROJECT_DELETE, ID_TREE_OPEN}},
      {"add file", [](FrameState& st) { OnProjectAdd(st, {"/x/b.f"}); },
       {ID_VIEW_PROJECT, ID_TOOLS_ANALIZER, ID_PROJECT_ADD, ID_PROJECT_DELETE, ID_TREE_OPEN}},
      {"analyse", [](FrameState& st) { st.SetState('A', "prog"); },
       with(kDbViews, {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS, ID_TOOLS_EXPERT, ID_TREE_OPEN})},
      {"expert", [](FrameState& st) { st.SetState('E', "prog"); },
       with(kDbViews, {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS, ID_VIEW_DECISIONS, ID_TREE_DECISIONS,
                       ID_TOOLS_GENERATOR, ID_TREE_OPEN})},
      {"comment saved", [](FrameState& st) { st.CommentSaved(); },
       with(kDbViews, {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS, ID_VIEW_DECISIONS, ID_TREE_DECISIONS,
                       ID_TOOLS_GENERATOR, ID_TOOLS_INSERT_COMMENTS, ID_TREE_OPEN})},
      {"generator (no state change)", [](FrameState&) {},
       with(kDbViews, {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS, ID_VIEW_DECISIONS, ID_TREE_DECISIONS,
                       ID_TOOLS_GENERATOR, ID_TOOLS_INSERT_COMMENTS, ID_TREE_OPEN})},
      {"comments inserted", [](FrameState& st) { st.SetState('I', ""); },
       {ID_VIEW_PROJECT, ID_TOOLS_ANALIZER, ID_PROJECT_ADD, ID_PROJECT_DELETE, ID_TREE_OPEN}},
      {"unknown letter", [](FrameState& st) { st.SetState('X', "other"); },
       {ID_VIEW_PROJECT, ID_TOOLS_ANALIZER, ID_PROJECT_ADD, ID_PROJECT_DELETE, ID_TREE_OPEN}},
      {"database without versions",
       [](FrameState& st) { st.SetState('D', "prog"); },
       with(kDbViews, {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS, ID_TOOLS_EXPERT, ID_TREE_OPEN})},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.what);
    e.apply(s);
    EXPECT_EQ(enabled(s), e.on);
  }
  // The last step, 'D' with prog, sets this name. That 'I' and 'X' keep the old one is checked in
  // EachStateSetsItsFlags.
  EXPECT_EQ(s.app().db_name, "prog");
  // The b.f of the add step is no longer listed; what remains is the single row of the files
  // table.
  EXPECT_EQ(s.project_tree().Files(), std::vector<std::string>{"prog.for"});
  EXPECT_EQ(s.app().tools_dir, own_executable_directory());
}

// Rows in pvers make 'D' count the expert as done: decisions and generator are on and the expert
// is off, the reverse of a database without versions.
TEST_F(CommandStateTest, ADatabaseWithVersionsOffersGeneratorUntilACommentIsSaved) {
  tests::make_db("model", "INSERT INTO pvers VALUES (7, 'v_1', ''); INSERT INTO pvers VALUES (9, 'v_2', '');");
  // Declared before the FrameState that holds its address, so it is destroyed after it.
  struct Views : FrameViews {
    void SetVersionCount(int id) override { version = id; }
    int version = 0;
  } views;
  FrameState s(&views);
  // Set beforehand to show that 'D' clears it when versions exist; if it stayed,
  // ID_TOOLS_INSERT_COMMENTS would appear in the set below.
  s.flags().commentsPending = 1;
  s.SetState('D', "model");
  // Despite the method's name the view receives the id of the first version, 7, while the count,
  // 2, goes to the output line.
  EXPECT_EQ(views.version, 7);
  EXPECT_EQ(s.OutputLines(), std::vector<std::string>{"Created 2 parallel versions"});
  EXPECT_EQ(enabled(s), with(kDbViews, {ID_VIEW_PROJECT, ID_VIEW_PROGRAM_UNIT, ID_VIEW_CALLS, ID_VIEW_DECISIONS,
                                        ID_TREE_DECISIONS, ID_TOOLS_GENERATOR, ID_TREE_OPEN}));
}

TEST_F(CommandStateTest, WhileAToolRunsOnlyThePanesGoOn) {
  FrameState s;
  // The 'P' state and canGoToFile turn commands on first, so the empty set below is due to the
  // busy flag alone.
  s.SetState('P', "a.for");
  s.flags().canGoToFile = 1;
  s.set_busy(true);
  EXPECT_TRUE(enabled(s).empty());
  EXPECT_FALSE(s.CommandEnabled(ID_FILE_OPEN));
  s.StartToolTimer("Parser");
  EXPECT_EQ(s.ToolPaneText(), "Parser");
  // Until the first tick the pane shows the tool's name and its command stays off; two ticks then
  // give "Time= 2".
  EXPECT_FALSE(s.CommandEnabled(ID_INDICATOR_TOOL_TIME));
  s.OnTimer();
  s.OnTimer();
  EXPECT_EQ(s.ToolPaneText(), "Time= 2");
  EXPECT_EQ(enabled(s), std::set<int>{ID_INDICATOR_TOOL_TIME});
  s.StopToolTimer();
  s.set_busy(false);
  EXPECT_FALSE(s.CommandEnabled(ID_INDICATOR_TOOL_TIME));
  EXPECT_TRUE(s.CommandEnabled(ID_FILE_OPEN));
  // Being busy only hid the commands. canGoToFile was kept, so Go to returns without being set
  // again.
  EXPECT_TRUE(s.CommandEnabled(ID_TREE_GOTO));
}

// Each state's flags from all flags off and from all on; "-" keeps.
TEST_F(CommandStateTest, EachStateSetsItsFlags) {
  // The two databases differ only in the pvers row, which is what makes 'D' choose between its two
  // flag patterns.
  tests::make_db("plain", "INSERT INTO files VALUES (1, 'prog.for');");
  tests::make_db("done", "INSERT INTO files VALUES (1, 'prog.for'); INSERT INTO pvers VALUES (7, 'v_1', '');");
  // The order here must match the characters of each flags string, because both are joined by
  // position: twelve pointers, twelve characters, with spaces only for grouping.
  int UiFlags::*const fields[] = {&UiFlags::canAnalyse,      &UiFlags::expertEnabled, &UiFlags::expertDone,
                                  &UiFlags::dbViews,         &UiFlags::puViews,       &UiFlags::projectEditable,
                                  &UiFlags::projectShown,    &UiFlags::commentsPending, &UiFlags::canOpenFile,
                                  &UiFlags::canGoToFile,     &UiFlags::canGoToCall,   &UiFlags::canGoToFromList};
  const struct {
    char mode;
    const char* name;
    // canAnalyse expertEnabled expertDone dbViews puViews projectEditable
    // projectShown commentsPending canOpenFile canGoToFile canGoToCall canGoToFromList
    const char* flags;
    const char* db_name;  // nullptr: kept
  } cases[] = {
      {'P', "a.for", "10000 1--1 ---", ""},
      {'A', "plain", "01-11 0--- ---", "plain"},
      {'D', "plain", "01011 0--1 ---", "plain"},
      {'D', "done", "00111 0-01 ---", "done"},
      {'E', "x", "-01-- ---- ---", nullptr},
      {'I', "x", "10000 1101 ---", nullptr},
      {'X', "x", "----- ---- ---", nullptr},
  };
  // Both starts are needed to tell a kept flag from a written one: from 0 alone, a flag set to 0
  // looks the same as one left untouched.
  for (const auto& c : cases)
    for (int start : {0, 1}) {
      SCOPED_TRACE(std::string(1, c.mode) + " " + c.name + " from " + std::to_string(start));
      FrameState s;
      for (int UiFlags::*f : fields) s.flags().*f = start;
      // A marker that no case uses as its name, so a kept db_name can be told from one that was
      // set.
      s.app().db_name = "before";
      s.SetState(c.mode, c.name);
      std::string flags;
      // Replaces each "-" by the start value. For 'A', "01-11 0--- ---" becomes 010110000000 from
      // 0 and 011110111111 from 1.
      for (const char* p = c.flags; *p; ++p)
        if (*p != ' ') flags += *p == '-' ? static_cast<char>('0' + start) : *p;
      std::string got;
      for (int UiFlags::*f : fields) got += static_cast<char>('0' + s.flags().*f);
      EXPECT_EQ(got, flags);
      EXPECT_EQ(s.app().db_name, c.db_name ? c.db_name : "before");
    }
}

TEST(SpecCommentTypes, CodesAndNamesInTheDialogsOrder) {
  const char* codes[] = {"NO_PRIV", "PRIV", "F_PRIV", "L_PRIV", "PRIV_ALL", "RED", "INDEP", "LOOP"};
  const char* names[] = {"no private", "private",   "first private", "last private",
                         "private all", "reduction", "independ",      "loop"};
  // The loop runs to spec_comment_type_count, so a ninth type needs an entry in both arrays or
  // they are read past their end.
  for (int i = 0; i < spec_comment_type_count; ++i) {
    EXPECT_STREQ(spec_comment_types[i].code, codes[i]);
    EXPECT_STREQ(spec_comment_types[i].display_name, names[i]);
  }
}

}  // namespace
