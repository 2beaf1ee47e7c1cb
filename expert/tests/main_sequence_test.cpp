#include "expert/main_sequence.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../progdb/tests/test_dir.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
};

// Runs the built program in the current directory.
RunResult run(const std::string& args) {
  std::string cmd = std::string(TXM_BIN_DIR) + "/TXM_xp " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

void make_empty_db(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version=1;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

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
    txm::split_prog_path(c.arg, dir, name);
    EXPECT_EQ(dir, c.dir) << c.arg;
    EXPECT_EQ(name, c.name) << c.arg;
  }
}

TEST(ExpertRun, MissingDatabasePrintsUsageAndFails) {
  txm_test::TempDir dir;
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
  txm_test::TempDir dir;
  make_empty_db("test.db");
  RunResult r = run("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("DADed works only with DB version 4.4, 29.03.2011\nPROJ  test\nGet_tables\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("No main with id==1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("End main"), std::string::npos);
}

TEST(ExpertRun, ArgumentWithDirectoryChangesIntoIt) {
  txm_test::TempDir dir;
  std::filesystem::create_directory("proj");
  make_empty_db("proj/prog.db");
  RunResult r = run("proj/prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("PROJ proj prog\nGet_tables\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("No main with id==1\n"), std::string::npos);
}
