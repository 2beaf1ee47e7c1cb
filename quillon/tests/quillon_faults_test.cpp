// The built Quillon on hostile sources and databases it cannot write, and
// killed part-way: the sources and the database each stay as they were or
// are complete, and a database that says the comments are not inserted
// never stands beside sources that were changed for good.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quillon_fixture.h"
#include "testsupport/file_size_limit.h"

namespace {

using namespace txm::quillon::tests;
namespace fs = std::filesystem;

const char kUsage[] = "Usage: Quillon <database name>\nNeed: in current directory file <database name>.db\n";

class QuillonFaults : public QuillonTest {
 protected:
  // prog.for analysed, with two saved comments.
  void SetUp() override {
    dir.write("prog.for", kSource);
    analyse();
    save_comment(loop_at(4), "RED", var("S"), "SUM");
    save_comment(loop_at(7), "PRIV", var("T"));
    db_ = ts::read_file(dir.file("prog.db"));
  }
  // The files as SetUp left them.
  void restore() {
    fs::remove_all(dir.file("prog.for"));
    dir.write("prog.for", kSource);
    ts::write_file(dir.file("prog.db"), db_);
  }
  std::string db_;
};

// What holds the database while the case runs.
enum class Hold { nothing, write_lock, read_lock, small_files };

struct FaultCase {
  const char* name;
  std::function<void(const ts::ScratchDir&)> prepare;
  Lines args;
  Hold hold;
  int status;
  std::string out;  // the start of the output
};

ts::RunResult run_held(QuillonTest& t, Hold hold, const Lines& args, const std::string& db) {
  switch (hold) {
    case Hold::write_lock: {
      ts::WriteLock lock(db);
      return t.run("Quillon", args);
    }
    case Hold::read_lock: {
      ts::ReadLock lock(db);
      return t.run("Quillon", args);
    }
    case Hold::small_files: {
      // Room for the sources' new texts, none for the journal's first page.
      ts::FileSizeLimit limit(2000);
      return t.run("Quillon", args);
    }
    default:
      return t.run("Quillon", args);
  }
}

TEST_F(QuillonFaults, Table) {
  const std::string outside = dir.path() + "_outside.for";
  ts::write_file(outside, kSource);
  const std::string mark = "Quillon: cannot mark the inserted comments in the database: ";
  auto none = [](const ts::ScratchDir&) {};
  const FaultCase cases[] = {
      {"help", none, {"--help"}, Hold::nothing, 0, kUsage},
      {"two arguments", none, {"prog", "more"}, Hold::nothing, -1, kUsage},
      {"device named by files",
       [](const ts::ScratchDir& d) { ts::build_db(d.file("prog.db"), "UPDATE files SET T_filename = '/dev/zero';"); },
       {"prog"}, Hold::nothing, -1, "Quillon: cannot read /dev/zero: not a regular file\n"},
      {"FIFO as source",
       [](const ts::ScratchDir& d) {
         fs::remove(d.file("prog.for"));
         ASSERT_EQ(mkfifo(d.file("prog.for").c_str(), 0600), 0);
       },
       {"prog"}, Hold::nothing, -1, "Quillon: cannot read prog.for: not a regular file\n"},
      {"directory as source",
       [](const ts::ScratchDir& d) {
         fs::remove(d.file("prog.for"));
         fs::create_directory(d.file("prog.for"));
       },
       {"prog"}, Hold::nothing, -1, "Quillon: cannot read prog.for: a directory\n"},
      {"source over 64 MB",
       [](const ts::ScratchDir& d) { ASSERT_EQ(truncate(d.file("prog.for").c_str(), (off_t{64} << 20) + 1), 0); },
       {"prog"}, Hold::nothing, -1, "Quillon: cannot read prog.for: larger than 64 MB\n"},
      {"link leading outside the project",
       [outside](const ts::ScratchDir& d) {
         fs::remove(d.file("prog.for"));
         fs::create_symlink(outside, d.file("prog.for"));
       },
       {"prog"}, Hold::nothing, -1,
       "Quillon: prog.for leads through a symbolic link to " + fs::canonical(outside).string() +
           ", outside the project directory\n"},
      {"database locked by another program", none, {"prog"}, Hold::write_lock, -1, mark + "database is locked\n"},
      {"no room for the journal", none, {"prog"}, Hold::small_files, -1, mark},
      {"commit refused while another program reads", none, {"prog"}, Hold::read_lock, -1,
       mark + "database is locked\n"},
      {"directory in the journal's place",
       [](const ts::ScratchDir& d) { fs::create_directory(d.file("prog.db-journal")); },
       {"prog"}, Hold::nothing, -1, "Quillon: cannot open prog.db\n"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
    c.prepare(dir);
    const std::string db = ts::read_file(dir.file("prog.db"));
    const bool plain_source = fs::is_regular_file(dir.file("prog.for")) && fs::file_size(dir.file("prog.for")) < 1000;
    const std::string source = plain_source ? dir.read("prog.for") : std::string();
    ts::RunResult r = run_held(*this, c.hold, c.args, dir.file("prog.db"));
    fs::remove_all(dir.file("prog.db-journal"));
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_TRUE(ts::read_file(dir.file("prog.db")) == db) << "the database changed";
    if (plain_source) {
      EXPECT_EQ(dir.read("prog.for"), source);
    }
    EXPECT_EQ(ts::read_file(outside), kSource);
    // No temporary file or old text is left beside the source.
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".for."), std::string::npos) << e.path();
  }
  fs::remove(outside);
}

// Without write permission: only where permissions hold (not for root).
TEST_F(QuillonFaults, ReadOnlyDatabase) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes any file";
  chmod(dir.file("prog.db").c_str(), 0444);
  ts::RunResult r = run("Quillon", {"prog"});
  chmod(dir.file("prog.db").c_str(), 0644);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out.rfind("Quillon: cannot mark the inserted comments in the database: ", 0), 0u) << r.out;
  EXPECT_EQ(dir.read("prog.for"), kSource);
  EXPECT_TRUE(ts::read_file(dir.file("prog.db")) == db_) << "the database changed";
}

// A link inside the project is followed: the real file gets the comments.
TEST_F(QuillonFaults, LinkInsideTheProjectIsRewrittenWhereItLeads) {
  fs::create_directory(dir.file("src"));
  fs::rename(dir.file("prog.for"), dir.file("src/prog.for"));
  fs::create_symlink("src/prog.for", dir.file("prog.for"));
  ts::RunResult r = run("Quillon", {"prog"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir.file("prog.for")));
  EXPECT_NE(dir.read("src/prog.for").find("CPRG private(T)\n"), std::string::npos);
}

}  // namespace

namespace {

// Many sources, so that a kill falls into every step of a run.
class QuillonKills : public QuillonTest {
 protected:
  static constexpr int kUnits = 40;
  static std::string unit(int i) {
    return "      SUBROUTINE S" + std::to_string(i) + "(A)\n      REAL A(10)\n      DO 10 I = 1, 10\n"
           "        A(I) = 0\n   10 CONTINUE\n      END\n";
  }
  static std::string file(int i) { return "s" + std::to_string(i) + ".for"; }

  void SetUp() override {
    dir.write("prog.for", kSource);
    for (int i = 0; i < kUnits; ++i) dir.write(file(i), unit(i));
    std::remove(dir.file("prog.proj").c_str());
    ASSERT_EQ(run("parse", {"-lgstd", "-a", "prog.proj", "prog.for"}).status, 0);
    for (int i = 0; i < kUnits; ++i) ASSERT_EQ(run("parse", {"-lgstd", "-a", "prog.proj", file(i)}).status, 0);
    ASSERT_EQ(run("Merrow", {"prog.proj"}).status, 0);
    ASSERT_EQ(run("Sorvik", {"prog"}).status, 0);
    for (const std::string& loop : ts::query_lines(dir.file("prog.db"), "SELECT id FROM loops WHERE line = 3"))
      save_comment(loop, "PRIV", one("SELECT min(id) FROM vars WHERE T_ident = 'I'"));
    save_comment(loop_at(4), "RED", var("S"), "SUM");
    db_ = ts::read_file(dir.file("prog.db"));
    for (const std::string& f : sources()) old_[f] = dir.read(f);
    // What a complete run gives.
    ts::RunResult r = run("Quillon", {"prog"});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const std::string& f : sources()) new_[f] = dir.read(f);
    ASSERT_NE(new_["s0.for"], old_["s0.for"]);
  }
  std::vector<std::string> sources() {
    std::vector<std::string> names{"prog.for"};
    for (int i = 0; i < kUnits; ++i) names.push_back(file(i));
    return names;
  }
  void restore() {
    for (const auto& f : old_) dir.write(f.first, f.second);
    ts::write_file(dir.file("prog.db"), db_);
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().find(".for.") != std::string::npos) fs::remove(e.path());
  }
  // Saved comments not marked yet; a writer's leftover journal is rolled
  // back first, as the next program to open the file would.
  long long unmarked() {
    ts::count_rows(dir.file("prog.db"), "depends");
    return std::stoll(one("SELECT count(*) FROM dep_user u JOIN depends d ON d.id = u.depend_id WHERE d.dim = 0"));
  }
  std::string db_;
  std::map<std::string, std::string> old_, new_;
};

TEST_F(QuillonKills, EveryStepLeavesEachSideAsBeforeOrComplete) {
  const long long saved = kUnits + 1;
  using Trigger = std::function<bool(const std::string&)>;
  auto temporary_file = [this](const std::string&) {
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().find(".for.") != std::string::npos) return true;
    return false;
  };
  auto journal = [this](const std::string&) { return fs::exists(dir.file("prog.db-journal")); };
  auto first_source = [this](const std::string&) { return ts::read_file(dir.file("s0.for")) != old_["s0.for"]; };
  auto printed = [](const std::string& out) { return out.find("comments inserted") != std::string::npos; };
  const std::pair<const char*, Trigger> points[] = {{"start", [](const std::string&) { return true; }},
                                                    {"temporary file", temporary_file},
                                                    {"journal", journal},
                                                    {"first source renamed", first_source},
                                                    {"report", printed}};
  for (const auto& point : points) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(point.first) + " round " + std::to_string(round));
      restore();
      ts::RunOptions o;
      o.dir = dir.path();
      o.kill_when = point.second;
      o.kill_signal = SIGKILL;
      ts::RunResult r = ts::run_program("Quillon", {"prog"}, o);
      const long long left = unmarked();
      EXPECT_TRUE(left == saved || left == 0) << left;
      int complete = 0;
      for (const std::string& f : sources()) {
        const std::string now = dir.read(f);
        EXPECT_TRUE(now == old_[f] || now == new_[f]) << f;
        complete += now == new_[f];
      }
      // The marks are committed last.
      if (left == 0) {
        EXPECT_EQ(complete, kUnits + 1);
      }
      if (r.signal == 0) {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(left, 0);
      }
      // Run again, nothing is lost: every source gets its comments once.
      ts::RunResult again = run("Quillon", {"prog"});
      EXPECT_TRUE(again.status == 0 || again.status == 1) << again.status << " " << again.out;
      for (const std::string& f : sources()) EXPECT_EQ(dir.read(f), new_[f]) << f;
    }
  }
}

}  // namespace
