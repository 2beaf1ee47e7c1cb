/*
 * Tests replacing a file through a temporary one: create makes the temporary file, the caller
 * writes under its name, and commit puts it in the final file's place. Until then the final file
 * keeps its old content. The fixture enters a scratch directory, so relative names and the check
 * for an empty directory see what the test itself made.
 */
#include "progdb/pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

using txm::progdb::PendingFile;
using txm::testsupport::read_file;
using txm::testsupport::write_file;
namespace fs = std::filesystem;

namespace {

class PendingFileTest : public ::testing::Test {
 protected:
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

TEST_F(PendingFileTest, CommitReplacesTheFinalFileWithTheUsualPermissions) {
  write_file("a.ftx", "old\n");
  // A fixed mask makes the expected mode certain: 0666 without 022 is 0644. The old mask returns
  // after the commit.
  mode_t mask = umask(022);
  PendingFile file;
  ASSERT_TRUE(file.create("a.ftx"));
  EXPECT_EQ(fs::path(file.temporary_path()).parent_path(), fs::path());
  EXPECT_NE(file.temporary_path(), "a.ftx");
  write_file(file.temporary_path(), "new\n");
  EXPECT_EQ(read_file("a.ftx"), "old\n");
  std::string temporary = file.temporary_path();
  EXPECT_TRUE(file.commit());
  umask(mask);
  EXPECT_FALSE(file.pending());
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(read_file("a.ftx"), "new\n");
  struct stat st {};
  ASSERT_EQ(stat("a.ftx", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(PendingFileTest, DiscardedOrDestroyedLeavesNothing) {
  {
    PendingFile file;
    ASSERT_TRUE(file.create("b.ftx"));
    ASSERT_TRUE(file.create("b.ftx"));  // the first temporary file goes
  }
  PendingFile file;
  ASSERT_TRUE(file.create("c.ftx"));
  file.discard();
  // After discard there is nothing to put in place, so commit fails and no c.ftx appears.
  EXPECT_FALSE(file.commit());
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_FALSE(file.create("no/such/dir/d.ftx"));
  EXPECT_FALSE(file.pending());
}

}  // namespace
