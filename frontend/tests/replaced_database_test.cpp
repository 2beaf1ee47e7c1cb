// Merrow builds its database beside the earlier one and renames it into
// place only when complete: a run killed at any point leaves the earlier
// database as it was, or the new one whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/tests/chain.h"

namespace {

using txm::frontend::tests::Chain;
using Content = std::map<std::string, std::vector<std::string>>;

// Units of loop nests, enough rows that Merrow is still writing when the
// signal comes.
std::string program(int units) {
  std::string t = "      PROGRAM P\n      REAL A(100,100)\n";
  for (int u = 0; u < units; ++u) t += "      CALL S" + std::to_string(u) + "(A)\n";
  t += "      END\n";
  for (int u = 0; u < units; ++u) {
    t += "      SUBROUTINE S" + std::to_string(u) + "(A)\n      REAL A(100,100), S\n      S = 0.0\n";
    for (int n = 0; n < 6; ++n) {
      std::string l = std::to_string(100 + 10 * n);
      t += "      DO " + l + " J = 2, 99\n      DO " + l + " I = 2, 99\n" +
           "        A(I,J) = (A(I-1,J) + A(I+1,J) + A(I,J-1) + A(I,J+1)) * 0.25\n" +
           "        S = S + A(I,J)\n  " + l + " CONTINUE\n";
    }
    t += "      END\n";
  }
  return t;
}

// Every row of every table, in row order: what "the same database" means.
Content content(const std::string& db) {
  txm::testsupport::count_rows(db, "sqlite_master");  // a journal left behind is rolled back first
  Content c;
  for (const std::string& t :
       txm::testsupport::query_lines(db, "SELECT name FROM sqlite_master WHERE type = 'table'"))
    c[t] = txm::testsupport::query_lines(db, "SELECT * FROM \"" + t + "\" ORDER BY rowid");
  return c;
}

std::vector<std::string> staged_entries(const Chain& c) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(c.path())) {
    std::string n = e.path().filename().string();
    if (n.rfind("prog.db.", 0) == 0) names.push_back(n);
  }
  return names;
}

bool staged_file_exists(const Chain& c, const std::string& leaf) {
  for (const std::string& d : staged_entries(c))
    if (std::filesystem::exists(c.file(d + "/" + leaf))) return true;
  return false;
}

// The earlier database of a smaller program, then the sources of the
// larger one parsed: what a complete Merrow run gives is in `complete`.
struct Rebuild : Chain {
  Content before, complete;
  void prepare() {
    write("p.for", program(3));
    ASSERT_EQ(parse("p.for"), 0) << err;
    ASSERT_EQ(run("Merrow", "prog.proj"), 0) << err;
    before = content(file("prog.db"));
    write("p.for", program(400));
    ASSERT_EQ(parse("p.for"), 0) << err;
    std::filesystem::copy_file(file("prog.db"), file("before.db"));
    ASSERT_EQ(run("Merrow", "prog.proj"), 0) << err;
    complete = content(file("prog.db"));
    ASSERT_NE(before, complete);
    EXPECT_TRUE(staged_entries(*this).empty());
    std::filesystem::copy_file(file("before.db"), file("prog.db"), std::filesystem::copy_options::overwrite_existing);
  }
};

struct KillPoint {
  const char* name;
  int signal;
  std::function<bool(const Chain&)> when;
};

// Milliseconds after the first look, for points between the marked ones.
std::function<bool(const Chain&)> after_ms(int ms) {
  auto start = std::make_shared<std::chrono::steady_clock::time_point>();
  auto started = std::make_shared<bool>(false);
  return [=](const Chain&) {
    auto now = std::chrono::steady_clock::now();
    if (!*started) {
      *started = true;
      *start = now;
    }
    return now - *start >= std::chrono::milliseconds(ms);
  };
}

TEST(MerrowKilled, TheDatabaseIsAsBeforeOrComplete) {
  Rebuild r;
  r.prepare();
  if (testing::Test::HasFatalFailure()) return;
  const KillPoint points[] = {
      {"new database begun", SIGKILL, [](const Chain& c) { return staged_file_exists(c, "prog.db"); }},
      {"new database in its transaction", SIGKILL,
       [](const Chain& c) { return staged_file_exists(c, "prog.db-journal"); }},
      {"new database in its transaction", SIGTERM,
       [](const Chain& c) { return staged_file_exists(c, "prog.db-journal"); }},
      {"2 ms", SIGKILL, after_ms(2)},
      {"20 ms", SIGKILL, after_ms(20)},
      {"60 ms", SIGTERM, after_ms(60)},
      {"150 ms", SIGKILL, after_ms(150)},
  };
  for (const KillPoint& p : points) {
    txm::testsupport::RunOptions options{r.path(), false};
    options.kill_when = [&](const std::string&) { return p.when(r); };
    options.kill_signal = p.signal;
    txm::testsupport::RunResult run = txm::testsupport::run_program("Merrow", {"prog.proj"}, options);
    Content now = content(r.file("prog.db"));
    if (run.signal == 0) {
      EXPECT_EQ(run.status, 0) << p.name << ": " << run.err;
      EXPECT_EQ(now, r.complete) << p.name;
    } else {
      EXPECT_TRUE(now == r.before || now == r.complete) << p.name << " (signal " << run.signal << ")";
    }
    std::filesystem::copy_file(r.file("before.db"), r.file("prog.db"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // What the killed runs left beside the database goes with the next run;
  // a directory holding anything else is not Merrow's and stays.
  std::filesystem::create_directory(r.file("prog.db.keepme"));
  r.write("prog.db.keepme/notes.txt", "mine\n");
  ASSERT_EQ(r.run("Merrow", "prog.proj"), 0) << r.err;
  EXPECT_EQ(staged_entries(r), std::vector<std::string>{"prog.db.keepme"});
}

// A writer killed in its transaction leaves the journal of the earlier
// database; rolled back into the new file it would spoil it.
TEST(MerrowKilled, JournalOfTheEarlierDatabaseIsNotRolledIntoTheNewOne) {
  Rebuild r;
  r.prepare();
  if (testing::Test::HasFatalFailure()) return;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(r.file("prog.db").c_str(), &db) != SQLITE_OK) _exit(2);
    // A cache of one page sends the changes into the file at once, the
    // pages they replace into the journal.
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; DELETE FROM expressions; DELETE FROM usage;", nullptr, nullptr,
                 nullptr);
    _exit(0);  // no commit, no rollback
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(r.exists("prog.db-journal"));
  ASSERT_GT(std::filesystem::file_size(r.file("prog.db-journal")), 0u);
  ASSERT_EQ(r.run("Merrow", "prog.proj"), 0) << r.err;
  EXPECT_FALSE(r.exists("prog.db-journal"));
  EXPECT_EQ(content(r.file("prog.db")), r.complete);
  EXPECT_EQ(txm::testsupport::query_lines(r.file("prog.db"), "PRAGMA integrity_check"),
            std::vector<std::string>{"ok"});
}

}  // namespace
