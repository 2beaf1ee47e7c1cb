// Hostile places of the built Tolvane: outputs that would lead elsewhere,
// and the files a killed run leaves behind. The hostile sources and rows
// are in the table of exit codes and messages.
#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "test_support.h"

using namespace txm::generator::tests;
namespace fs = std::filesystem;

namespace {

const std::vector<VersionRow> kVersions{{1, "scheme_1"}, {2, "scheme_2"}};

// Outputs go into the output directory under their own names: neither a
// link standing there nor directories in a stored name lead out of it.
TEST(TolvaneBadInput, OutputsStayInTheOutputDirectory) {
  txm::testsupport::ScratchDir here{txm::testsupport::ScratchDir::enter};
  fs::create_directories("proj");
  fs::create_directories("src");
  fs::create_directories("out");
  make_database("proj/prog", {{1, "../src/a.for"}, {2, "b.for"}}, kVersions,
                {{1, "2", 1, "!TXM$ A"}, {2, "1", 1, "!TXM$ B"}});
  write_file("src/a.for", "a\nb\n");
  write_file("proj/b.for", "b\n");
  write_file("outside.txt", "kept\n");
  fs::create_symlink("../outside.txt", "out/b_1.ftx");
  RunResult r = run_tolvane({"proj/prog.db", "scheme_1", "-d", "out"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file("out/a_1.ftx"), "a\n!TXM$ A\nb\n");
  EXPECT_FALSE(fs::is_symlink("out/b_1.ftx"));
  EXPECT_EQ(read_file("out/b_1.ftx"), "!TXM$ B\nb\n");
  EXPECT_EQ(read_file("outside.txt"), "kept\n");
  EXPECT_FALSE(fs::exists("a_1.ftx"));
  EXPECT_FALSE(fs::exists("src/a_1.ftx"));
}

// The temporary files of any version's outputs go; files of other names,
// links and other lengths of the random part stay.
TEST(TolvaneBadInput, TemporaryFilesOfAnEarlierRunAreRemoved) {
  txm::testsupport::ScratchDir here{txm::testsupport::ScratchDir::enter};
  make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  write_file("a.for", "a\nb\n");
  const std::vector<std::string> leftovers{"a_1.ftx.Ab12Cd", "a_2.ftx.zzzzzz"};
  const std::vector<std::string> kept{"a_1.ftx.backup1", "b_1.ftx.Ab12Cd", "a_1.ftx.Ab-2Cd", "notes.txt"};
  for (const std::string& f : leftovers) write_file(f, "cut");
  for (const std::string& f : kept) write_file(f, "mine");
  write_file("target", "mine");
  fs::create_symlink("target", "a_1.ftx.LiNk00");
  RunResult r = run_tolvane({"prog.db", "scheme_1"});
  EXPECT_EQ(r.status, 0) << r.out;
  for (const std::string& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string& f : kept) EXPECT_EQ(read_file(f), "mine") << f;
  EXPECT_TRUE(fs::is_symlink("a_1.ftx.LiNk00"));
  EXPECT_EQ(read_file("a_1.ftx"), "a\n!TXM$ X\nb\n");
}

// A run killed while it writes leaves its temporary file and no output; the
// next run writes the output and leaves nothing else.
TEST(TolvaneBadInput, KilledRunLeavesNoOutputAndTheNextCleansUp) {
  txm::testsupport::ScratchDir here{txm::testsupport::ScratchDir::enter};
  make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  std::string big = "a\n";
  for (int i = 0; i < 1000000; ++i) big += "      X = X + 1\n";
  write_file("a.for", big);
  txm::testsupport::RunOptions options;
  options.kill_when = [](const std::string&) { return !temporary_outputs().empty(); };
  options.kill_signal = SIGKILL;
  RunResult killed = txm::testsupport::run_program("Tolvane", {"prog.db", "scheme_1"}, options);
  if (killed.signal != SIGKILL) GTEST_SKIP() << "the run ended before it was cut off";
  EXPECT_FALSE(fs::exists("a_1.ftx"));
  EXPECT_EQ(temporary_outputs().size(), 1u);
  RunResult r = run_tolvane({"prog.db", "scheme_1"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(temporary_outputs().empty());
  EXPECT_EQ(read_file("a_1.ftx").substr(0, 10), "a\n!TXM$ X\n");
}

}  // namespace
