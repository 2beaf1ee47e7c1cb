// Whole chains on Fortran sources through the front end (parse, Merrow).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/main_sequence.h"
#include "analyser/tests/fixture.h"
#include "progdb/quote.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/runs_in_process.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

// The chain needs both programs, so a build that has only one of them skips these tests instead of
// failing them.
bool front_end_present() {
  return std::filesystem::exists(txm::testsupport::bin_dir() + "/parse") &&
         std::filesystem::exists(txm::testsupport::bin_dir() + "/Merrow");
}

// Runs the front end on one fixture source; the database is <base>.db.
int front_end(const std::string& base, const std::string& source) {
  // The source is copied under its own name into the current directory, so parse is given a bare
  // file name. copy_file throws when the target exists, so each source can be taken only once per
  // scratch directory.
  std::filesystem::copy_file(std::string(TXM_TEST_SRC_DIR) + "/fixtures/" + source, source);
  // A failed parse ends the chain here with its own status. Merrow runs only after a zero, and
  // then its status is the result.
  int rc = txm::testsupport::run_program("parse", {"-lgstd", "-a", base + ".proj", source}).status;
  return rc != 0 ? rc : txm::testsupport::run_program("Merrow", {base + ".proj"}).status;
}

// Gives loop lines instead of loop ids, in the order of the dependence ids, and leaves out the
// rows listed in dep_user. The variable is matched by name alone, so variables of the same name in
// two routines would come back in one list.
std::vector<std::string> rows_by_line(const std::string& db, const std::string& var) {
  return query(db,
               "SELECT l.line, d.T_type FROM depends d, loops l, vars v WHERE l.id = d.loop AND v.id = d.var AND "
               "v.T_ident = " + txm::progdb::sql_text(var) +
                   " AND d.id NOT IN (SELECT depend_id FROM dep_user) ORDER BY d.id");
}

TEST(SorvikFortran, StencilLoopsAndDirectives) {
  if (!front_end_present()) GTEST_SKIP() << "no front end";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  ASSERT_EQ(front_end("sten", "stencil.for"), 0);
  RunResult r = run_sorvik("sten");
  ASSERT_EQ(r.status, 0) << r.out;
  // A(I) = A(I-1) in the inner loop (line 9), A(:) written in the outer one,
  // and A(I+K) = A(I) on line 17.
  EXPECT_EQ(rows_by_line("sten.db", "A"), (std::vector<std::string>{"8|OUT", "9|FLOW", "9|ANTI", "9|REG", "17|FLOW",
                                                                   "17|ANTI", "17|REG"}));
  // independ(B) over the tight pair, reduction(s, sum): the user's rows.
  EXPECT_EQ(query("sten.db", "SELECT l.line, d.T_type FROM depends d, loops l, dep_user u WHERE u.depend_id = d.id "
                             "AND l.id = d.loop ORDER BY d.id"),
            (std::vector<std::string>{"8|NO_DEP", "8|NO_DEP", "9|NO_DEP", "9|NO_DEP", "14|RED"}));
  // The helper drops the user's rows, so an empty list means that the analysis added nothing of
  // its own for B beside the NO_DEP rows.
  EXPECT_TRUE(rows_by_line("sten.db", "B").empty());
  // The reduction keeps S from being private.
  std::vector<std::string> s = rows_by_line("sten.db", "S");
  EXPECT_NE(std::find(s.begin(), s.end(), "14|OUT"), s.end());
  EXPECT_EQ(std::find(s.begin(), s.end(), "14|PRIV"), s.end());
}

TEST(SorvikFortran, CalledRowMergedIntoTheCaller) {
  if (!front_end_present()) GTEST_SKIP() << "no front end";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  ASSERT_EQ(front_end("calls", "calls.for"), 0);
  RunResult r = run_sorvik("calls");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "CHECK_POINT: expert seems that A(1,J) is equal to x>1:A(1, J)\n"));
  // R(I) = R(I+1) of ROW is A(I,J) = A(I+1,J) in the merged loop; over J the
  // columns stay apart.
  EXPECT_EQ(rows_by_line("calls.db", "A"), (std::vector<std::string>{"9|FLOW", "9|ANTI", "9|REG"}));
  // The dummy R keeps rows under its own name as well, on the same loop line as the caller's A.
  EXPECT_EQ(rows_by_line("calls.db", "R"), (std::vector<std::string>{"9|FLOW", "9|ANTI", "9|REG"}));
}

}  // namespace

namespace {

// The expert's loader takes every row Sorvik wrote without a complaint.
TEST(SorvikFortran, ExpertLoaderReadsTheRows) {
  if (!front_end_present() || !std::filesystem::exists(txm::testsupport::bin_dir() + "/TXM_xp"))
    GTEST_SKIP() << "no front end or expert";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  ASSERT_EQ(front_end("sten", "stencil.for"), 0);
  ASSERT_EQ(run_sorvik("sten").status, 0);
  // Sorvik has to end well before this, since the expert reads the database it has just filled.
  std::istringstream in(txm::testsupport::run_program("TXM_xp", {"sten"}, txm::testsupport::RunOptions{"", true}).out);
  std::string line, loader;
  while (std::getline(in, line) && line != "DB read done") loader += line + "\n";
  // The loop also ends when the output runs out. Then line is not the marker, and the failure
  // prints all that was read.
  ASSERT_EQ(line, "DB read done") << loader;
  // Only the text before the marker is searched, so such words in the expert's later output do not
  // count.
  for (const char* bad : {"no such", "smth wrong", "Smth wrong", "ERROR", "error", "wrong"})
    EXPECT_FALSE(contains(loader, bad)) << bad << "\n" << loader;
  // A loader that read no dependences would pass the search above. This line shows that a regular
  // one was taken.
  EXPECT_TRUE(contains(loader, "loop 9 mark as regular\n"));
}

}  // namespace

namespace {

// Meant as the statement of EXPECT_EXIT, which runs it in a child process and fails if it returns.
// The bases are run in one process, in the order given.
[[noreturn]] void sorvik_runs_in_child(const std::string& dir, const std::vector<std::string>& bases) {
  txm::testsupport::runs_in_child(dir, bases, "Sorvik", txm::analyser::run_sorvik);
}

// WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first and a death by
// signal counts as a failure.
bool exited_ok(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Two runs in one process, on two databases, give what two processes give.
TEST(SorvikFortran, TwoRunsInOneProcessEachGiveTheirOwnRows) {
  if (!front_end_present()) GTEST_SKIP() << "no front end";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  ASSERT_EQ(front_end("sten", "stencil.for"), 0);
  ASSERT_EQ(front_end("calls", "calls.for"), 0);
  for (const char* d : {"apart", "together"}) {
    std::filesystem::create_directory(d);
    // Sorvik writes into the database it reads, so each directory gets its own copy of what the
    // front end made.
    for (const char* db : {"sten.db", "calls.db"}) std::filesystem::copy_file(db, std::filesystem::path(d) / db);
  }
  EXPECT_EXIT(sorvik_runs_in_child("apart", {"sten"}), exited_ok, "");
  EXPECT_EXIT(sorvik_runs_in_child("apart", {"calls"}), exited_ok, "");
  // Data left in memory by the run on sten would show in the text or the rows of calls, which
  // comes second.
  EXPECT_EXIT(sorvik_runs_in_child("together", {"sten", "calls"}), exited_ok, "");
  for (const std::string base : {"sten", "calls"}) {
    const std::string alone = txm::testsupport::read_file("apart/" + base + ".txt");
    // Two empty texts would compare equal and prove nothing.
    ASSERT_FALSE(alone.empty()) << base;
    EXPECT_EQ(txm::testsupport::read_file("together/" + base + ".txt"), alone) << base;
    EXPECT_EQ(txm::testsupport::all_rows("together/" + base + ".db"), txm::testsupport::all_rows("apart/" + base + ".db"))
        << base;
  }
}

}  // namespace
