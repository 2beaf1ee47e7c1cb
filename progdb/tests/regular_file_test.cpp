/*
 * Checks which paths the reader accepts and what reason it gives for the others. One table of
 * cases goes through both read_regular_file and regular_file_within, which must agree on the
 * answer and the reason. A second test takes the descriptor from open_regular_file and reads from
 * it directly.
 */
#include "progdb/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

namespace {

using txm::progdb::kMaxTextBytes;
using txm::progdb::read_regular_file;
using txm::testsupport::ScratchDir;

// What each kind of name gives; none of them may block or read without end.
TEST(RegularFile, OnlyRegularFilesWithinTheLimitAreRead) {
  ScratchDir dir;
  dir.write("a.for", "      END\n");
  ASSERT_EQ(symlink(dir.file("a.for").c_str(), dir.file("link.for").c_str()), 0);
  // A plain open of a FIFO for reading waits for a writer, and none comes here; the case has to
  // return with a reason instead.
  ASSERT_EQ(mkfifo(dir.file("fifo.for").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("dir.for").c_str(), 0700), 0);
  dir.write("big.for", "");
  // truncate sets the size without writing the bytes. This file is one byte over the limit, and
  // limit.for is exactly at it, which shows that the limit itself is still accepted.
  ASSERT_EQ(truncate(dir.file("big.for").c_str(), static_cast<off_t>(kMaxTextBytes) + 1), 0);
  dir.write("limit.for", "");
  ASSERT_EQ(truncate(dir.file("limit.for").c_str(), static_cast<off_t>(kMaxTextBytes)), 0);
  struct Case {
    std::string path;
    std::size_t limit;
    bool read;
    std::string why;
  } cases[] = {
      {dir.file("a.for"), kMaxTextBytes, true, ""},
      {dir.file("link.for"), kMaxTextBytes, true, ""},
      {dir.file("limit.for"), kMaxTextBytes, true, ""},
      {dir.file("missing.for"), kMaxTextBytes, false, "No such file or directory"},
      {dir.file("fifo.for"), kMaxTextBytes, false, "not a regular file"},
      {"/dev/zero", kMaxTextBytes, false, "not a regular file"},
      {dir.file("dir.for"), kMaxTextBytes, false, "a directory"},
      {dir.file("big.for"), kMaxTextBytes, false, "larger than 64 MB"},
      {dir.file("a.for"), 4, false, "larger than 4 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Marker texts show what the call touches: a refusal must leave content alone, and a success
    // must empty why.
    std::string content = "before";
    std::string why = "before";
    EXPECT_EQ(read_regular_file(c.path, c.limit, content, why), c.read);
    EXPECT_EQ(why, c.why);
    std::string checked = "before";
    // The check without reading has to give the same answer, with an empty reason when the file is
    // accepted.
    EXPECT_EQ(txm::progdb::regular_file_within(c.path, c.limit, checked), c.read);
    EXPECT_EQ(checked, c.read ? "" : c.why);
    if (!c.read) {
      EXPECT_EQ(content, "before");
    }
  }
  std::string content, why;
  ASSERT_TRUE(read_regular_file(dir.file("a.for"), kMaxTextBytes, content, why));
  EXPECT_EQ(content, "      END\n");
}

TEST(RegularFile, OpenGivesABlockingDescriptorOfARegularFile) {
  ScratchDir dir;
  dir.write("a.for", "x");
  std::string why;
  int fd = txm::progdb::open_regular_file(dir.file("a.for"), why);
  ASSERT_GE(fd, 0) << why;
  char c = 0;
  EXPECT_EQ(read(fd, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  close(fd);
  // A device is refused here too, although opening it would succeed and not block.
  EXPECT_EQ(txm::progdb::open_regular_file("/dev/null", why), -1);
  EXPECT_EQ(why, "not a regular file");
}

}  // namespace
