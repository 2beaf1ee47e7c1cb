/*
 * Follows a project from the chosen file name to the state of the frame: the path is cut, the tree
 * filled, the database or project file read, and the flags set. Opening moves the process into the
 * project's directory, so the current directory is state shared by the steps, and the tests check
 * or restore it. Input that cannot be opened is tested as closely as input that can, chiefly for
 * what it leaves unchanged.
 */
#include "visualizer/core/project_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/core/project_tree.h"

namespace {

using namespace txm::viscore;
using txm::testsupport::ScratchDir;
using Lines = std::vector<std::string>;

// A dot in a directory name, as in v1.2, or at the start of the file name does not begin an
// extension, so those paths stay whole.
TEST(ProjectPath, CutAtTheLastDotOfTheFileNameOnly) {
  struct Case {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"/work/Prog.FOR", "/work/Prog"},        {"/work/a.b.for", "/work/a.b"},
      {"/work/v1.2/prog", "/work/v1.2/prog"},  {"/work/.hidden", "/work/.hidden"},
      {"/my dir/my prog.db", "/my dir/my prog"}, {"prog.vpr", "prog"},
  };
  for (const Case& c : cases) EXPECT_EQ(project_path_of(c.chosen), c.path) << c.chosen;
}

// One tree runs through all the steps, so the answers depend on their order. Extensions match
// without regard to case but names do not, which is why A.FOR is taken beside a.for.
TEST(ProjectTreeModel, TakesFortranSourcesOnceAndDatabaseFilesAsTheyAre) {
  ProjectTree t;
  struct Step {
    const char* name;
    bool reset;
    bool taken;
  } steps[] = {{"a.for", true, true}, {"B.F", false, true},  {"c.F90", false, true}, {"a.for", false, false},
               {"A.FOR", false, true}, {"x.db", false, false}, {"noext", false, false}, {"d.f77", false, false}};
  for (const Step& s : steps) EXPECT_EQ(t.AddProjectFile(s.name, s.reset), s.taken) << s.name;
  EXPECT_EQ(t.Files(), (Lines{"a.for", "B.F", "c.F90", "A.FOR"}));
  // The reset comes before the extension is judged: p.vpr is refused, yet the old files are gone
  // and the root is there.
  EXPECT_FALSE(t.AddProjectFile("p.vpr", true));
  EXPECT_TRUE(t.HasRoot());
  EXPECT_TRUE(t.Files().empty());
  // Names from a database are not filtered by extension, so inc.h stays. The repeated m.for ends
  // the filling with false, and z.for is never reached.
  EXPECT_FALSE(t.FillProject({"m.for", "inc.h", "m.for", "z.for"}));
  EXPECT_EQ(t.Files(), (Lines{"m.for", "inc.h"}));
}

// The scratch directory is entered before the state is built and outlives it.
class ProjectFilesTest : public ::testing::Test {
 protected:
  ScratchDir dir{ScratchDir::enter};
  tests::Messages messages;
  FrameState state;
};

TEST_F(ProjectFilesTest, NewSourceProjectKeepsTheFilesCase) {
  dir.write("Prog.FOR", "      END\n");
  OnNewProject(state, dir.file("Prog.FOR"));
  EXPECT_EQ(state.app().project_path, dir.file("Prog"));
  EXPECT_EQ(state.app().db_name, "");
  EXPECT_EQ(state.project_tree().Files(), Lines{"Prog.FOR"});
  EXPECT_TRUE(state.OutputLines().empty());
  EXPECT_TRUE(state.flags().canAnalyse);
  EXPECT_TRUE(messages.seen.empty());
}

TEST_F(ProjectFilesTest, NewProjectChangesIntoTheFilesDirectory) {
  std::filesystem::create_directory(dir.file("my dir"));
  tests::make_db("my dir/My Model", "INSERT INTO files VALUES (1, 'My Model.for');");
  // Only the base name is used to find the database: the file on disk is "My Model.db" although
  // the chosen name ends in .DB.
  OnNewProject(state, dir.file("my dir/My Model.DB"));
  EXPECT_EQ(std::filesystem::current_path().string(), dir.file("my dir"));
  EXPECT_EQ(state.app().db_name, "My Model");
  EXPECT_EQ(state.project_tree().Files(), Lines{"My Model.for"});
  EXPECT_EQ(state.OutputLines(), Lines{"Analyser done"});
  EXPECT_TRUE(state.flags().expertEnabled);
}

// SetState('D') by itself writes a line with the number of versions; after opening a project only
// the done lines remain.
TEST_F(ProjectFilesTest, DatabaseWithVersionsShowsOnlyTheDoneLines) {
  tests::make_db("model", "INSERT INTO pvers VALUES (1, 'v_1', '');");
  OnNewProject(state, dir.file("model.db"));
  EXPECT_EQ(state.OutputLines(), (Lines{"Analyser done", "Expert done"}));
  EXPECT_TRUE(state.flags().expertDone);
}

// Entries after the first are ignored: data.db opens and a.for is not added, while main.for in
// front keeps data.db from being opened. Blanks and the line end around the entry do not matter.
TEST_F(ProjectFilesTest, AProjectFilesFirstEntryDecides) {
  tests::make_db("data", "INSERT INTO files VALUES (1, 'x.for');");
  struct Case {
    const char* text;
    const char* db_name;   // after opening; "-" when no state was set
    Lines files;
  } cases[] = {
      {"data.db;a.for;b.for\n", "data", {"x.for"}},
      {" data.db \n", "data", {"x.for"}},
      {"main.for;data.db", "-", {}},
      {"MAIN.FOR", "-", {}},
      {"", "-", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FrameState s;
    dir.write("p.vpr", c.text);
    OpenProjectFile(s, "p.vpr");
    EXPECT_EQ(s.app().db_name, std::string(c.db_name) == "-" ? "" : c.db_name);
    EXPECT_EQ(s.project_tree().Files(), c.files);
    if (std::string(c.db_name) == "-") {
      EXPECT_FALSE(s.flags().dbViews);
    }
  }
  // A project file that does not exist acts like an empty one.
  FrameState s;
  OpenProjectFile(s, "missing.vpr");
  EXPECT_FALSE(s.flags().dbViews);
}

// A file that is no program database is named with its reason before any
// reader runs; the project open before stays as it was.
TEST_F(ProjectFilesTest, NoProgramDatabaseLeavesTheProjectAsItWas) {
  tests::make_db("whole", "INSERT INTO files VALUES (1, 'w.for');");
  const std::string whole = dir.read("whole.db");
  std::filesystem::create_directory(dir.file("other"));
  dir.write("other/text.db", "this is a text file, not a database\n");
  // Half of the file still begins with SQLite's header, so it is recognised as a database and
  // fails as malformed; the text file has no such header and fails with the other reason.
  dir.write("other/cut.db", whole.substr(0, whole.size() / 2));
  dir.write("other/p.vpr", "cut.db;a.for");
  dir.write("a.for", "      END\n");
  struct Case {
    const char* chosen;
    const char* file;
    const char* reason;
  } cases[] = {
      {"other/text.db", "other/text.db", "file is not a database"},
      {"other/cut.db", "other/cut.db", "database disk image is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Puts each pass back in the same directory, so a pass that ended elsewhere cannot affect the
    // next.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    FrameState s;
    OnNewProject(s, dir.file("a.for"));
    s.AddOutputLine("earlier");
    // A copy, not a reference, because it has to hold the values from before the failed opening.
    const UiFlags flags = s.flags();
    messages.seen.clear();
    OnNewProject(s, dir.file(c.chosen));
    EXPECT_EQ(messages.seen, Lines{dir.file(c.file) + " is not a program database: " + c.reason});
    EXPECT_EQ(s.app().project_path, dir.file("a"));
    EXPECT_EQ(s.app().db_name, "");
    EXPECT_EQ(std::filesystem::current_path().string(), dir.path());
    EXPECT_EQ(s.project_tree().Files(), Lines{"a.for"});
    EXPECT_EQ(s.OutputLines(), Lines{"earlier"});
    // Comparing bytes covers flags added later without naming them; it relies on UiFlags being
    // plain data without padding.
    EXPECT_EQ(std::memcmp(&flags, &s.flags(), sizeof flags), 0);
    EXPECT_FALSE(s.CommandEnabled(ID_TOOLS_EXPERT));
  }
  // A project file that names one, from the project's directory.
  ASSERT_EQ(chdir(dir.file("other").c_str()), 0);
  FrameState v;
  messages.seen.clear();
  EXPECT_FALSE(OpenProjectFile(v, "p.vpr"));
  // The message gives the full path although p.vpr names only cut.db, which is looked up in the
  // current directory.
  EXPECT_EQ(messages.seen, Lines{dir.file("other/cut.db") + " is not a program database: database disk image is malformed"});
  EXPECT_EQ(v.app().db_name, "");
  EXPECT_FALSE(v.flags().dbViews);
  // A typed name that does not exist still makes an empty database.
  FrameState s;
  messages.seen.clear();
  OnNewProject(s, dir.file("new.db"));
  // Other messages may appear for an empty database; only the refusal must not.
  for (const std::string& m : messages.seen) EXPECT_EQ(m.find("not a program database"), std::string::npos) << m;
  EXPECT_EQ(s.app().db_name, "new");
  EXPECT_EQ(s.OutputLines(), Lines{"Analyser done"});
}

// The project path is recorded before the refusal, so it is set even though no tree is built and
// analysis stays off.
TEST_F(ProjectFilesTest, NewProjectRefusesANameWithAProjectFile) {
  dir.write("prog.vpr", "prog.db");
  OnNewProject(state, dir.file("prog.for"));
  EXPECT_EQ(messages.seen, Lines{"File already exist!"});
  EXPECT_EQ(state.app().project_path, dir.file("prog"));
  EXPECT_FALSE(state.flags().canAnalyse);
  EXPECT_FALSE(state.project_tree().HasRoot());
}

// The extension is compared with case here, and only at the end of the path: x.VPR and a directory
// named p.vpr are both refused. A good path is stored and nothing is read.
TEST_F(ProjectFilesTest, OpenProjectOnlyRecordsAVprPath) {
  OnOpenProject(state, "/p/x.VPR");
  OnOpenProject(state, "/p.vpr/x");
  EXPECT_EQ(messages.seen, (Lines{"Incorrect file extension!", "Incorrect file extension!"}));
  EXPECT_EQ(state.app().project_path, "");
  OnOpenProject(state, "/p/my p.vpr");
  EXPECT_EQ(state.app().project_path, "/p/my p.vpr");
  EXPECT_FALSE(state.flags().canAnalyse);
}

// The tree accepts .f for an added file, but a new project cannot start from one.
TEST_F(ProjectFilesTest, OtherExtensionsOpenNoProject) {
  OnNewProject(state, dir.file("prog.f"));
  EXPECT_FALSE(state.project_tree().HasRoot());
  EXPECT_FALSE(state.flags().projectEditable);
  EXPECT_EQ(state.app().project_path, dir.file("prog"));
}

TEST_F(ProjectFilesTest, AddAndDeleteFollowAnalizer) {
  OnNewProject(state, dir.file("a.for"));
  // Files are listed by base name, so /other/a.for is a duplicate of a.for although its directory
  // differs.
  OnProjectAdd(state, {"/other/b.for", "/other/c.txt", "/other/a.for", "/x/data.db"});
  EXPECT_EQ(state.project_tree().Files(), (Lines{"a.for", "b.for"}));
  OnProjectDelete(state, 0);
  EXPECT_TRUE(state.flags().canAnalyse);
  // Index 0 again, because the list moved up after the first deletion. Removing the last file
  // turns analysis off.
  OnProjectDelete(state, 0);
  EXPECT_FALSE(state.flags().canAnalyse);
  // Adding turns analysis on again even though data.db is not listed.
  OnProjectAdd(state, {"/x/data.db"});
  EXPECT_TRUE(state.flags().canAnalyse);
  EXPECT_TRUE(state.project_tree().Files().empty());
}

}  // namespace
