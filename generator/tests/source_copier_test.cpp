/*
 * Compares copied files byte for byte with a simple model that holds the whole source in memory,
 * and checks what is left on disk after errors. copy_with drives the copier in its normal order,
 * while expected_copy builds the same result from line break positions. The sources are sized
 * around the 512-byte block, where a line or its break can fall on either side of a refill.
 */
#include "generator/source_copier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "generator/cg_exception.h"
#include "testsupport/scratch_dir.h"
#include "test_support.h"

using namespace txm::generator;
using txm::generator::tests::read_file;
using txm::generator::tests::write_file;

namespace {

using Directives = std::vector<std::pair<int, std::string>>;  // ascending lines

// The expected file, built from whole lines: each directive's lines go in
// before the line break that ends the line before the one it names.
std::string expected_copy(const std::string& source, const Directives& dirs) {
  std::vector<size_t> breaks;
  for (size_t i = 0; i < source.size(); ++i)
    if (source[i] == '\n') breaks.push_back(i);
  std::string out;
  size_t at = 0;
  for (const auto& [line, text] : dirs) {
    std::vector<std::string> parts;
    size_t from = 0, end;
    while ((end = text.find('\n', from)) != std::string::npos) {
      parts.push_back(text.substr(from, end - from));
      from = end + 1;
    }
    parts.push_back(text.substr(from));
    if (line == 1) {
      for (const std::string& p : parts) out += p + "\n";
      continue;
    }
    size_t pos = breaks.at(static_cast<size_t>(line - 2));
    out += source.substr(at, pos - at);
    at = pos;
    for (const std::string& p : parts) out += "\n" + p;
  }
  return out + source.substr(at);
}

std::string copy_with(const std::string& source, const Directives& dirs) {
  write_file("in.for", source);
  CSourceCopier copier;
  copier.Open("in.for", "out.ftx");
  int previous = 1;
  for (const auto& [line, text] : dirs) {
    copier.CopyLines(line - previous);
    previous = line;
    copier.WriteDirective(text);
  }
  copier.CopyRest();
  copier.Close();
  return read_file("out.ftx");
}

// Other exception types are not caught here and fail the test.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const CGException& e) {
    return e.message;
  }
  return "no exception";
}

class SourceCopierTest : public ::testing::Test {
 protected:
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

}  // namespace

TEST_F(SourceCopierTest, LinesAcrossBlockBoundaries) {
  // Line breaks at 510, 511, 512 and 513 and lines that span whole blocks.
  std::string source;
  source += std::string(510, 'a') + "\n";  // break at 510
  source += "\n";                          // 511: an empty line ends the block
  source += "\n";                          // 512: an empty line starts a block
  source += "b\n";
  source += std::string(2000, 'c') + "\n";
  // The source has 2516 bytes so far and 2516 % 512 is 468, so 554 letters put the break at 3070,
  // offset 510 of its block. The text "last" then starts on that block's final byte and runs into
  // the next.
  source += std::string(1022 - source.size() % 512, 'd') + "\n";
  source += "last";
  Directives all;
  for (int line = 1; line <= 7; ++line) all.push_back({line, "!TXM$ D" + std::to_string(line)});
  EXPECT_EQ(copy_with(source, all), expected_copy(source, all));
  // The first check puts a directive before each of the seven lines in one run; this loop tries
  // the lines one by one with a directive of two lines.
  for (int line = 1; line <= 7; ++line) {
    Directives one{{line, "!TXM$ X\n*TXM$* Y"}};
    EXPECT_EQ(copy_with(source, one), expected_copy(source, one)) << line;
  }
  EXPECT_EQ(copy_with(source, {}), source);
}

TEST_F(SourceCopierTest, SizesAroundWholeBlocks) {
  for (size_t size : {0u, 1u, 511u, 512u, 513u, 1024u, 1535u, 1536u}) {
    for (bool final_break : {false, true}) {
      // An empty string has no last character to replace below.
      if (size == 0 && final_break) continue;
      std::string source;
      for (size_t i = 0; i < size; ++i) source += (i % 37 == 36) ? '\n' : 'x';
      // For sizes such as 512 and 1024 this puts a line break on the last byte of a block, where
      // it has to be carried over the refill.
      if (final_break) source.back() = '\n';
      EXPECT_EQ(copy_with(source, {}), source) << size;
      if (source.find('\n') != std::string::npos) {
        Directives d{{2, "!TXM$ A"}, {2, "!TXM$ B"}};
        EXPECT_EQ(copy_with(source, d), expected_copy(source, d)) << size;
      }
    }
  }
}

TEST_F(SourceCopierTest, DirectiveAfterTheLastLine) {
  EXPECT_EQ(copy_with("a\nb\nc\n", {{4, "!TXM$ X"}}), "a\nb\nc\n!TXM$ X\n");
  // Without a final break the third line never finishes, so CopyLines(3) runs into the end and
  // raises.
  EXPECT_EQ(error_of([] { copy_with("a\nb\nc", {{4, "!TXM$ X"}}); }), "Error read file");
  EXPECT_EQ(error_of([] { copy_with("", {{2, "!TXM$ X"}}); }), "Error read file");
  EXPECT_EQ(error_of([] { copy_with("a\nb\nc\n", {{5, "!TXM$ X"}}); }), "Error read file");
  // The source fills one block exactly and ends in a break, so the held break must survive until a
  // refill that brings no bytes.
  std::string whole(511, 'x');
  whole += "\n";
  EXPECT_EQ(copy_with(whole, {{2, "!TXM$ X"}}), whole + "!TXM$ X\n");
}

TEST_F(SourceCopierTest, OpenFailuresNameThePath) {
  CSourceCopier copier;
  EXPECT_EQ(error_of([&] { copier.Open("missing.for", "out.ftx"); }), "Can't open file missing.for");
  EXPECT_FALSE(std::filesystem::exists("out.ftx"));
  // After a failed Open no output is open, so Close has nothing to rename and must not raise.
  copier.Close();
  write_file("in.for", "a\n");
  EXPECT_EQ(error_of([&] { copier.Open("in.for", "no/such/dir/out.ftx"); }), "Can't open file no/such/dir/out.ftx");
  copier.Close();
}

TEST_F(SourceCopierTest, ADirectoryIsNoSource) {
  std::filesystem::create_directory("adir");
  CSourceCopier copier;
  // Opening a directory for reading can succeed on POSIX systems and fail only at the first read,
  // so it must be refused at Open, before an output is made.
  EXPECT_EQ(error_of([&] { copier.Open("adir", "out.ftx"); }), "Can't open file adir");
  EXPECT_FALSE(std::filesystem::exists("out.ftx"));
  EXPECT_TRUE(tests::temporary_outputs().empty());
}

// The memory file of a process is a regular file whose first page is
// never mapped: reading it fails, which must not pass for its end.
TEST_F(SourceCopierTest, ReadErrorIsNotAnEndOfSource) {
  CSourceCopier copier;
  try {
    copier.Open("/proc/self/mem", "out.ftx");
  } catch (const CGException&) {
    GTEST_SKIP() << "no process memory file here";
  }
  EXPECT_EQ(error_of([&] { copier.CopyRest(); }), "Error read file");
}

TEST_F(SourceCopierTest, FailedWriteIsReportedAtCloseAndLeavesNoFile) {
  write_file("in.for", std::string(100000, 'x') + "\n");
  write_file("out.ftx", "an older output\n");
  {
    // The source has 100001 bytes, far above this limit. CopyRest doesn't check the stream, so the
    // failure stays in its state until Close reports it. The older output survives because the
    // writing went to a temporary file.
    tests::FileSizeLimit limit(1000);
    CSourceCopier copier;
    copier.Open("in.for", "out.ftx");
    copier.CopyRest();
    EXPECT_EQ(error_of([&] { copier.Close(); }), "Error write file out.ftx");
  }
  EXPECT_EQ(read_file("out.ftx"), "an older output\n");
  EXPECT_TRUE(tests::temporary_outputs().empty());
}

// Until Close the output has only its temporary name; a copier that goes
// before (a run ended by an error) takes the temporary file with it.
TEST_F(SourceCopierTest, OutputAppearsOnlyWhenClosed) {
  write_file("in.for", "a\nb\n");
  {
    CSourceCopier copier;
    copier.Open("in.for", "out.ftx");
    copier.CopyLines(1);
    EXPECT_FALSE(std::filesystem::exists("out.ftx"));
    EXPECT_EQ(tests::temporary_outputs().size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists("out.ftx"));
  EXPECT_TRUE(tests::temporary_outputs().empty());
  {
    CSourceCopier copier;
    copier.Open("in.for", "out.ftx");
    // The source has two lines, so the third is missing. The copier is then destroyed without
    // Close, which must remove the temporary file.
    EXPECT_EQ(error_of([&] { copier.CopyLines(5); }), "Error read file");
  }
  EXPECT_FALSE(std::filesystem::exists("out.ftx"));
  EXPECT_TRUE(tests::temporary_outputs().empty());
}

TEST_F(SourceCopierTest, OneCopierServesFileAfterFile) {
  write_file("one.for", std::string(700, 'a') + "\nb\n");
  write_file("two.for", "x\ny");
  CSourceCopier copier;
  copier.Open("one.for", "one.ftx");
  copier.CopyLines(1);
  copier.WriteDirective("!TXM$ 1");
  // The block still holds "\nb\n" of the first source at this point. The next Open has to drop
  // those bytes and the held break, and forget that a line was copied, or the second directive
  // would start with an empty line.
  copier.Close();  // the rest of one.for is not asked for
  copier.Open("two.for", "two.ftx");
  copier.WriteDirective("!TXM$ 2");
  copier.CopyRest();
  copier.Close();
  // The break after the directive would have come with the rest of the source, so this output ends
  // without one.
  EXPECT_EQ(read_file("one.ftx"), std::string(700, 'a') + "\n!TXM$ 1");
  EXPECT_EQ(read_file("two.ftx"), "!TXM$ 2\nx\ny");
}
