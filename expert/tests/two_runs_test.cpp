// Two runs of the main sequence in one process, on two program databases:
// each starts from a clean state and gives what a process of its own gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expert/main_sequence.h"
#include "expert/schemes/tests/fortran_chain.h"
#include "expert/tests/settings_run.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/runs_in_process.h"
#include "testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using txm::expert::tests::exited_ok;
using txm::testsupport::all_rows;
using txm::testsupport::read_file;

// The expert with the delivered settings on each base in turn, in dir.
[[noreturn]] void expert_runs_in_child(const std::string& dir, const std::vector<std::string>& bases) {
  txm::testsupport::runs_in_child(dir, bases, "TXM_xp", [](int argc, char** argv) {
    return txm::expert::run_expert(argc, argv, txm::expert::ExpertSettings());
  });
}

TEST(TwoRuns, EachRunInOneProcessGivesItsOwnOutput) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("one", {"equiv_halves.for"}, log)) << log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("two", {"print_corner.for"}, log)) << log;
  for (const char* d : {"apart", "together"}) {
    fs::create_directory(d);
    for (const char* db : {"one.db", "two.db"}) fs::copy_file(db, fs::path(d) / db);
  }
  EXPECT_EXIT(expert_runs_in_child("apart", {"one"}), exited_ok, "");
  EXPECT_EXIT(expert_runs_in_child("apart", {"two"}), exited_ok, "");
  EXPECT_EXIT(expert_runs_in_child("together", {"one", "two"}), exited_ok, "");
  for (const char* base : {"one", "two"}) {
    const std::string name = base;
    const std::string alone = read_file("apart/" + name + ".txt");
    ASSERT_FALSE(alone.empty()) << name;
    EXPECT_EQ(read_file("together/" + name + ".txt"), alone) << name;
    const std::vector<std::string> rows = all_rows("apart/" + name + ".db");
    EXPECT_GT(rows.size(), 10u);
    EXPECT_EQ(all_rows("together/" + name + ".db"), rows) << name;
  }
  // The two programs differ: each run wrote its own.
  EXPECT_NE(read_file("apart/one.txt"), read_file("apart/two.txt"));
}

}  // namespace
