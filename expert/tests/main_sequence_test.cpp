/*
 * Checks how the program's argument is split into folder and name, then runs the built TXM_xp in a
 * scratch folder and judges it by exit status and output. The runs cover an absent database, one
 * without tables and one in a subfolder; all of them are expected to end with status 1.
 */
#include "expert/main_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/db_query.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

using txm::testsupport::build_db;
using txm::testsupport::run_program;
using txm::testsupport::RunOptions;
using txm::testsupport::ScratchDir;
using txm::testsupport::split_args;

namespace {

using txm::testsupport::RunResult;

// Runs the built program in the current directory.
RunResult run(const std::string& args) { return run_program("TXM_xp", split_args(args), RunOptions{"", true}); }

void make_empty_db(const std::string& file) { build_db(file, "PRAGMA user_version=1;"); }

}  // namespace

TEST(ExpertPath, SplitsAtLastSlashFromIndexOne) {
  struct Case { const char* arg; const char* dir; const char* name; };
  const Case cases[] = {
      {"prog", "", "prog"},
      {"dir/prog", "dir", "prog"},
      {"a/b/prog", "a/b", "prog"},
      {"/prog", "", "/prog"},  // a slash at index 0 does not split
      {"//prog", "/", "prog"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string dir, name;
    txm::model::split_prog_path(c.arg, dir, name);
    EXPECT_EQ(dir, c.dir) << c.arg;
    EXPECT_EQ(name, c.name) << c.arg;
  }
}

TEST(ExpertRun, MissingDatabasePrintsUsageAndFails) {
  ScratchDir dir{ScratchDir::enter};
  // With no argument the program takes the name test, as the next test shows, and there is no
  // test.db here.
  RunResult r = run("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "DADed works only with DB version 4.4, 29.03.2011\n"
            "Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n");
  r = run("nothere");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Usage: TXM_xp <prog_name>"), std::string::npos);
}

TEST(ExpertRun, DatabaseWithoutTablesStopsAtMissingMain) {
  ScratchDir dir{ScratchDir::enter};
  make_empty_db("test.db");
  RunResult r = run("");
  EXPECT_EQ(r.status, 1);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // tests that the output begins with the text.
  EXPECT_EQ(r.out.rfind("DADed works only with DB version 4.4, 29.03.2011\nPROJ  test\nGet_tables\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("No main with id==1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("End main"), std::string::npos);
}

TEST(ExpertRun, ArgumentWithDirectoryChangesIntoIt) {
  ScratchDir dir{ScratchDir::enter};
  std::filesystem::create_directory("proj");
  // The database lies in the subfolder, so getting past the usage message shows that the program
  // changed into it.
  make_empty_db("proj/prog.db");
  RunResult r = run("proj/prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("PROJ proj prog\nGet_tables\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("No main with id==1\n"), std::string::npos);
}
