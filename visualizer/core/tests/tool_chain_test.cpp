/*
 * Runs the tool commands of the visualizer and checks the Output lines, state flags, files and
 * view calls they leave behind. A command starts its first program and returns whether it is
 * running; repeated Poll calls then carry it through any further programs until they return false.
 * Stub scripts stand in for the tools: they log their arguments in the project directory and take
 * their exit code from a file there. The last test uses the real programs on a small Fortran
 * source.
 */
#include "visualizer/core/tool_chain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "stub_tools.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/core/project_files.h"

namespace {

using namespace txm::viscore;
using txm::testsupport::ScratchDir;
using Lines = std::vector<std::string>;

// The two completion lines differ in their number of equals signs: this one ends the steps of the
// analysis, the other the expert and the generator. The comparisons are exact, so they cannot be
// exchanged.
const char kA[] = "================Complete===========================";
const char kC[] = "===================Complete=======================";

// Keeps the view calls in order, so that tests can check the sequence as well as the calls. Timer
// starts are only counted and stay out of that list.
struct RecordingViews : FrameViews {
  void ShowOutput() override { seen.push_back("output"); }
  void ShowProject() override { seen.push_back("project"); }
  void CloseSourceDocuments() override { seen.push_back("close"); }
  void RemoveTrees() override { seen.push_back("trees removed"); }
  void ProjectTreeChanged() override { seen.push_back("project tree"); }
  void StartTimer() override { ++timers; }
  Lines seen;
  int timers = 0;
};

class ToolChainTest : public ::testing::Test {
 protected:
  // Commands find the stubs through tools_dir, which needs its closing slash because tool names
  // are appended directly.
  ToolChainTest() : state(&views), chain(state) { state.app().tools_dir = tools.tools_dir(); }

  // The project <dir>/<name> with its sources, as New project and Add make it.
  void source_project(const std::string& name, const Lines& files) {
    state.app().project_path = project.file(name);
    state.project_tree().Clear();
    for (const std::string& f : files) state.project_tree().AddProjectFile(f, false);
    state.SetState('P', files.empty() ? name : files[0]);
  }
  // Runs the command started to its end.
  void finish(bool running) {
    // A command that could not start anything returns false; there is nothing to poll then, but
    // its Output can still be checked.
    if (!running) return;
    // One round covers the whole command, however many programs it runs, and the state must stay
    // busy between them too.
    while (chain.Poll()) {
      EXPECT_TRUE(state.busy());
      usleep(1000);
    }
    EXPECT_FALSE(state.busy());
  }
  std::string line(const std::string& tool, const std::string& args) const {
    // Builds the line as the Output shows it, with the executable always quoted. Arguments that
    // need quotes must be passed in with them.
    return "\"" + tools.tools_dir() + tool + "\"" + (args.empty() ? "" : " " + args);
  }
  std::string log() const { return project.read("tools.log"); }
  // The file stays in place, so the code holds for later runs in the same directory until it is
  // overwritten.
  void code(const std::string& tool, const std::string& c) { project.write(tool + ".code", c); }

  txm::viscore::tests::StubTools tools;
  ScratchDir project{ScratchDir::enter};
  tests::Messages messages;
  // Must stay above state, and state above chain: members are built in this order, and each is
  // handed to the next in the constructor.
  RecordingViews views;
  FrameState state;
  ToolChain chain;
};

TEST_F(ToolChainTest, AnalizerRunsTheFrontEndAndSorvikThenShowsTheAnalysedState) {
  // Names with extra dots and a blank show how file names are derived: .db and .proj are added to
  // the whole project name, giving a.b.db.
  source_project("a.b", {"a.b.for", "My Sub.f"});
  // Planted leftovers; what remains of them shows which files the command deletes.
  for (const char* f : {"a.b.db", "a.b.proj", "a.dep", "My Sub.dep", "a.b.dep"}) project.write(f, "old");
  finish(chain.OnToolsAnalizer());
  // The parser runs once per file but reports completion once, after the last file.
  EXPECT_EQ(state.OutputLines(),
            (Lines{"Parser...", line("parse", "-lgstd -a a.b.proj a.b.for"),
                   line("parse", "-lgstd -a a.b.proj \"My Sub.f\""), kA, "Analyser...", line("Merrow", "a.b.proj"), kA,
                   line("Sorvik", "a.b"), kA}));
  // The log holds the arguments as the programs received them: the quotes around My Sub.f belong
  // to the Output only.
  EXPECT_EQ(log(), "run parse\n[-lgstd]\n[-a]\n[a.b.proj]\n[a.b.for]\ncwd " + project.path() +
                       "\nrun parse\n[-lgstd]\n[-a]\n[a.b.proj]\n[My Sub.f]\ncwd " + project.path() +
                       "\nrun Merrow\n[a.b.proj]\ncwd " + project.path() + "\nrun Sorvik\n[a.b]\ncwd " +
                       project.path() + "\n");
  // The old database and project file went before the parser; the readers
  // made a new database for the analysed state.
  EXPECT_NE(project.read("a.b.db"), "old");
  EXPECT_FALSE(project.exists("a.b.proj"));
  EXPECT_FALSE(project.exists("a.dep"));
  EXPECT_FALSE(project.exists("My Sub.dep"));
  EXPECT_TRUE(project.exists("a.b.dep"));  // only the name up to its first "."
  EXPECT_EQ(state.app().db_name, "a.b");
  EXPECT_TRUE(state.flags().expertEnabled);
  EXPECT_FALSE(state.flags().canAnalyse);
  EXPECT_EQ(views.seen, (Lines{"project", "output"}));
  // Four programs ran, two of them the parser, yet the timer started three times: once per step,
  // not per file.
  EXPECT_EQ(views.timers, 3);
}

TEST_F(ToolChainTest, AnalizerStopsAtTheFirstFailingStep) {
  struct Case {
    const char* tool;
    const char* code;
    Lines tail;  // the Output lines after "Parser..." and the first file's line
  } cases[] = {
      {"parse", "3", {"Error Parser"}},
      {"parse", "kill", {"Error Parser"}},
      {"Merrow", "255", {}},
      {"Sorvik", "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.code);
    // Each case gets its own directory, so an exit code file or log from the case before cannot
    // affect it.
    ScratchDir fresh{ScratchDir::enter};
    FrameState s;
    s.app().tools_dir = tools.tools_dir();
    s.app().project_path = fresh.file("p");
    s.project_tree().AddProjectFile("p.for", true);
    s.SetState('P', "p.for");
    fresh.write(std::string(c.tool) + ".code", c.code);
    fresh.write("p.db", "old");
    ToolChain ch(s);
    if (ch.OnToolsAnalizer())
      while (ch.Poll()) usleep(1000);
    Lines out = s.OutputLines();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], "Parser...");
    if (std::string(c.tool) == "parse") {
      // The parser's command line is missing because it is written only after the file was parsed.
      // Death by signal gives the same result as exit code 3.
      EXPECT_EQ(out, (Lines{"Parser...", "Error Parser"}));
      EXPECT_EQ(fresh.read("tools.log").find("run Merrow"), std::string::npos);
    } else if (std::string(c.tool) == "Merrow") {
      EXPECT_EQ(out.back(), "Error Analyzer");
      EXPECT_EQ(fresh.read("tools.log").find("run Sorvik"), std::string::npos);
    } else {
      EXPECT_EQ(out.back(), "Error Depends Analyser");
    }
    // The old database is deleted before the first step, so it is gone even when the analysis
    // fails; canAnalyse stays set so the user can try again.
    EXPECT_FALSE(fresh.exists("p.db"));
    EXPECT_TRUE(s.flags().canAnalyse);
    EXPECT_FALSE(s.busy());
  }
}

TEST_F(ToolChainTest, ParserFailureOnTheSecondOfThreeFiles) {
  source_project("p", {"a.for", "b.for", "c.for"});
  // The parser fails once it has run for a.for.
  txm::viscore::tests::write_stub(tools.dir.path(), "parse", "if [ \"$4\" = b.for ]; then exit 2; fi\n");
  finish(chain.OnToolsAnalizer());
  // Only a.for, which succeeded, has its line; b.for stops the command and c.for is not tried.
  EXPECT_EQ(state.OutputLines(), (Lines{"Parser...", line("parse", "-lgstd -a p.proj a.for"), "Error Parser"}));
  EXPECT_EQ(views.seen, Lines{"output"});
}

TEST_F(ToolChainTest, AMissingToolIsAFailedStep) {
  source_project("p", {"a.for"});
  // The stubs belong to this test's own fixture, so removing one does not disturb the others.
  unlink((tools.dir.path() + "/Merrow").c_str());
  finish(chain.OnToolsAnalizer());
  EXPECT_EQ(state.OutputLines().back(), "Error Analyzer");
  // Unlike the parser's, this command line is written before the outcome is known, so it appears
  // even though the program could not start.
  EXPECT_EQ(state.OutputLines()[state.OutputLines().size() - 2], line("Merrow", "p.proj"));
}

TEST_F(ToolChainTest, AnalizerWithoutAProjectPathDoesNothing) {
  EXPECT_FALSE(chain.OnToolsAnalizer());
  EXPECT_TRUE(state.OutputLines().empty());
  EXPECT_FALSE(project.exists("tools.log"));
}

TEST_F(ToolChainTest, ExpertCountsTheVersionsAndOffersGenerator) {
  tests::make_db("my prog", "");
  state.app().project_path = project.file("my prog");
  state.SetState('A', "my prog");
  // The stand-in expert writes one version with the database shell.
  project.write("version.sql", "INSERT INTO pvers VALUES (4, 'v_1', '');\n");
  // The expert receives the project name without extension, so the script adds .db itself. The
  // quotes keep the blank in the name from splitting it.
  txm::viscore::tests::write_stub(tools.dir.path(), "TXM_xp",
                                  "'" + txm::testsupport::bin_dir() + "/ZEKT' \"$1.db\" version.sql\n");
  finish(chain.OnToolsExpert());
  EXPECT_EQ(state.OutputLines(),
            (Lines{"Expert...", line("TXM_xp", "\"my prog\""), "Created 1 parallel versions", kC}));
  // The count of 1 comes from the version row in the database, as the script exits with 0. A
  // finished expert run enables the generator and disables the expert.
  EXPECT_TRUE(state.flags().expertDone);
  EXPECT_TRUE(state.CommandEnabled(ID_TOOLS_GENERATOR));
  EXPECT_FALSE(state.CommandEnabled(ID_TOOLS_EXPERT));
}

TEST_F(ToolChainTest, ExpertEndingWithoutVersionsStillCompletes) {
  tests::make_db("p", "");
  state.app().project_path = project.file("p");
  state.SetState('A', "p");
  finish(chain.OnToolsExpert());
  // Finding no versions is a normal result; only the exit code makes the run an error.
  EXPECT_EQ(state.OutputLines(), (Lines{"Expert...", line("TXM_xp", "p"), "Created 0 parallel versions", kC}));
  EXPECT_TRUE(state.CommandEnabled(ID_TOOLS_GENERATOR));

  code("TXM_xp", "255");
  finish(chain.OnToolsExpert());
  EXPECT_EQ(state.OutputLines().back(), "Error Expert");
}

TEST_F(ToolChainTest, GeneratorReadsItsExitCodes) {
  tests::make_db("p", "");
  state.app().project_path = project.file("p");
  state.SetState('D', "p");
  struct Case {
    const char* code;
    const char* outcome;
  } cases[] = {{"0", kC},
               {"1", "======Complete, not parallel======================="},
               {"2", "Error Generator"},
               {"255", "Error Generator"},
               {"kill", "Error Generator"},
               {"missing", "Error Generator"}};
  // The case missing must come last, since it removes the stub for all later rounds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string stub = tools.dir.path() + "/Tolvane";
    if (std::string(c.code) == "missing") unlink(stub.c_str());
    else code("Tolvane", c.code);
    // Stubs append to the log, so it is removed to leave only this round's run for the comparison
    // below.
    unlink("tools.log");
    // The whole text travels as one argument: the log shows it inside a single pair of brackets
    // despite its blanks.
    finish(chain.OnToolsGenerator("v1 -d /tmp"));
    Lines out = state.OutputLines();
    ASSERT_GE(out.size(), 3u);
    // The Output grows from case to case, so only its last three lines belong to this run.
    EXPECT_EQ(out[out.size() - 3], "Generator...");
    EXPECT_EQ(out[out.size() - 2], line("Tolvane", "p.db \"v1 -d /tmp\""));
    EXPECT_EQ(out.back(), c.outcome);
    if (std::string(c.code) != "missing") {
      EXPECT_EQ(log(), "run Tolvane\n[p.db]\n[v1 -d /tmp]\ncwd " + project.path() + "\n");
    }
    EXPECT_TRUE(state.flags().dbViews);  // no state change
  }
}

// Exit codes 0 and 2 both count as complete here, although 2 is an error for the generator. Code 1
// means there was nothing to insert and keeps the database.
TEST_F(ToolChainTest, InsertCommentsDropsTheDatabaseOnlyWhenComplete) {
  struct Case {
    const char* code;
    const char* outcome;  // empty: complete, the Output emptied
    bool db_kept;
  } cases[] = {{"0", "", false},
               {"2", "", false},
               {"1", "======== No comments========================", true},
               {"255", "Error Insert comments", true},
               {"kill", "Error Insert comments", true},
               {"missing", "Error Insert comments", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Made anew each round, because a complete run deletes it.
    tests::make_db("p", "");
    state.app().project_path = project.file("p");
    state.SetState('D', "p");
    state.CommentSaved();
    // This line must be gone after a complete run, which shows that the Output was emptied and not
    // just left without new lines.
    state.AddOutputLine("earlier");
    if (std::string(c.code) == "missing") unlink((tools.dir.path() + "/Quillon").c_str());
    else code("Quillon", c.code);
    // Setting up the state may call the views too; clearing here leaves only the calls of the
    // command itself.
    views.seen.clear();
    finish(chain.OnToolsCommentInsertion());
    EXPECT_EQ(project.exists("p.db"), c.db_kept);
    if (*c.outcome) {
      Lines out = state.OutputLines();
      ASSERT_GE(out.size(), 3u);
      EXPECT_EQ(out[out.size() - 3], "Insert comments...");
      EXPECT_EQ(out[out.size() - 2], line("Quillon", "p"));
      EXPECT_EQ(out.back(), c.outcome);
      EXPECT_TRUE(state.flags().commentsPending);
      EXPECT_TRUE(state.flags().dbViews);
      EXPECT_EQ(views.seen, Lines{"output"});
    } else {
      EXPECT_TRUE(state.OutputLines().empty());
      EXPECT_FALSE(state.flags().commentsPending);
      EXPECT_FALSE(state.flags().dbViews);
      EXPECT_TRUE(state.CommandEnabled(ID_TOOLS_ANALIZER));
      // The trees go before the source documents are closed, and the project view is shown last.
      EXPECT_EQ(views.seen, (Lines{"trees removed", "project tree", "close", "output", "project"}));
    }
    // Unlike the analysis, this command starts no timer, whatever its outcome.
    EXPECT_EQ(views.timers, 0);
  }
}

TEST_F(ToolChainTest, OneCommandAtATime) {
  tests::make_db("p", "");
  state.app().project_path = project.file("p");
  state.SetState('D', "p");
  // The script waits for a file named go, so the expert is certain to be running during the checks
  // below.
  txm::viscore::tests::write_stub(tools.dir.path(), "TXM_xp", "while [ ! -f go ]; do sleep 0.01; done\n");
  ASSERT_TRUE(chain.OnToolsExpert());
  EXPECT_TRUE(chain.Poll());
  EXPECT_FALSE(chain.OnToolsGenerator("v"));
  EXPECT_FALSE(chain.OnToolsCommentInsertion());
  EXPECT_FALSE(state.CommandEnabled(ID_VIEW_OUTPUT));
  // The timer is driven by hand: one tick gives a time of 1.
  state.OnTimer();
  EXPECT_EQ(state.ToolPaneText(), "Time= 1");
  EXPECT_TRUE(state.CommandEnabled(ID_INDICATOR_TOOL_TIME));
  project.write("go", "");
  finish(true);
  EXPECT_EQ(state.OutputLines().back(), kC);
  // The refused generator command was not queued for later either.
  EXPECT_EQ(log().find("run Tolvane"), std::string::npos);
  EXPECT_FALSE(state.CommandEnabled(ID_INDICATOR_TOOL_TIME));
}

// The real front end, Sorvik, the expert and Quillon on a small project
// with a blank in its name.
TEST_F(ToolChainTest, TheRealChainAnalysesASmallProject) {
  state.app().tools_dir = txm::testsupport::bin_dir() + "/";
  project.write("my prog.for",
                "      PROGRAM P\n"
                "      REAL A(10), S\n"
                "      S = 0\n"
                "      DO 10 I = 1, 10\n"
                "        A(I) = I\n"
                "        S = S + A(I)\n"
                "   10 CONTINUE\n"
                "      PRINT *, S\n"
                "      END\n");
  OnNewProject(state, project.file("my prog.for"));
  ASSERT_EQ(state.project_tree().Files(), Lines{"my prog.for"});
  finish(chain.OnToolsAnalizer());
  ASSERT_EQ(state.OutputLines().back(), kA) << ::testing::PrintToString(state.OutputLines());
  EXPECT_EQ(state.app().db_name, "my prog");
  EXPECT_FALSE(project.exists("my prog.dep"));
  // The blank in the project name must survive each program on the way for the database to be
  // filled.
  EXPECT_FALSE(txm::testsupport::query_lines(project.file("my prog.db"), "SELECT T_filename FROM files").empty());
  finish(chain.OnToolsExpert());
  EXPECT_EQ(state.OutputLines().back(), kC) << ::testing::PrintToString(state.OutputLines());
  EXPECT_TRUE(state.flags().expertDone);

  // A reduction saved as the comment dialog saves it, then Insert comments
  // with the real Quillon and a new analysis that reads it from the source.
  std::string db = project.file("my prog.db");
  // The DO statement is the fourth line of the source written above.
  std::string loop = txm::testsupport::query_lines(db, "SELECT id FROM loops WHERE line = 4").at(0);
  // Compares in upper case, so the lookup does not depend on how the identifier was stored.
  std::string s = txm::testsupport::query_lines(db, "SELECT id FROM vars WHERE upper(T_ident) = 'S'").at(0);
  // The high id 9000 keeps clear of those the analysis gave out. The same id ties together the
  // three rows: the dependence, its mark as set by the user, and the reduction operator.
  txm::testsupport::build_db(db, "INSERT INTO depends VALUES (9000, " + loop + ", 'RED', " + s +
                                     ", 0); INSERT INTO dep_user VALUES (9000); "
                                     "INSERT INTO dep_redop VALUES (9000, 'SUM');");
  state.CommentSaved();
  finish(chain.OnToolsCommentInsertion());
  // An empty Output is the sign of a complete insertion; a failure would leave its lines there.
  EXPECT_TRUE(state.OutputLines().empty()) << ::testing::PrintToString(state.OutputLines());
  EXPECT_FALSE(project.exists("my prog.db"));
  // The comment has to stand directly before the loop it describes.
  EXPECT_NE(project.read("my prog.for").find("CPRG reduction(S, SUM)\n      DO 10 I"), std::string::npos);
  ASSERT_TRUE(state.CommandEnabled(ID_TOOLS_ANALIZER));
  finish(chain.OnToolsAnalizer());
  ASSERT_EQ(state.OutputLines().back(), kA) << ::testing::PrintToString(state.OutputLines());
  // The database was deleted in between, so this row can only come from the comment in the source.
  // The coalesce makes a missing value visible as text.
  EXPECT_EQ(txm::testsupport::query_lines(db, "SELECT d.T_type, r.T_redop, coalesce(d.dim, 'NULL') FROM dep_user u "
                                              "JOIN depends d ON d.id = u.depend_id JOIN dep_redop r ON r.depend_id = d.id"),
            Lines{"RED|SUM|NULL"});
}

}  // namespace
