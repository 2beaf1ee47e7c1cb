#include "quillon/source_insert.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "quillon/comment_rows.h"
#include "testsupport/scratch_dir.h"

namespace {

using txm::quillon::insert_lines;
using txm::quillon::is_do_line;
using txm::quillon::LineDirective;

TEST(DoLine, FixedAndFreeForm) {
  struct Case {
    const char* line;
    bool is_do;
  } cases[] = {{"      DO 10 I = 1, N", true}, {"   10 DO 20 J=1,3", true},     {"      D O I=1,2", true},
               {"\tdo i = 1, n", true},        {"  do i = 1, n", true},          {"outer: do i = 1, n", true},
               {"      DOUBLE PRECISION X", true},  // as far as the check goes: the loop's line is trusted
               {"C     DO 10 I = 1, N", false}, {"!CPRG private(S)", false},     {"      X = 1", false},
               {"     &DO", false},             {"", false}};
  for (const Case& c : cases) EXPECT_EQ(is_do_line(c.line), c.is_do) << c.line;
}

TEST(InsertLines, DirectivesGoAboveTheirDoLinesInTheOrderGiven) {
  std::string source =
      "      PROGRAM P\r\n"
      "C     a comment\r\n"
      "      DO 10 I = 1, 10\r\n"
      "   10 CONTINUE\r\n"
      "      DO 20 J = 1, 10\n"
      "   20 CONTINUE\n"
      "      END";
  std::vector<LineDirective> d = {{5, "CPRG private(T)"}, {3, "CPRG reduction(S, SUM)"}, {3, "CPRG loop(4)"},
                                  {3, "CPRG reduction(S, SUM)"}};
  std::string out;
  int inserted = 0;
  std::string error;
  ASSERT_TRUE(insert_lines(source, d, out, inserted, error)) << error;
  EXPECT_EQ(inserted, 3);
  EXPECT_EQ(out,
            "      PROGRAM P\r\n"
            "C     a comment\r\n"
            "CPRG reduction(S, SUM)\r\n"
            "CPRG loop(4)\r\n"
            "      DO 10 I = 1, 10\r\n"
            "   10 CONTINUE\r\n"
            "CPRG private(T)\n"
            "      DO 20 J = 1, 10\n"
            "   20 CONTINUE\n"
            "      END");
  // What already stands above a DO line is not written again.
  std::string again;
  ASSERT_TRUE(insert_lines(out, {{5, "cprg  reduction(s,sum)"}, {8, "CPRG private(T)"}}, again, inserted, error));
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(again, out);
}

// A source rewritten by a run whose marks the database never took holds the
// directives already, its loops moved down: taken as done, not as changed.
TEST(InsertLines, ASourceThatHoldsTheDirectivesAlreadyIsLeftAsItIs) {
  const std::string analysed = "      DO 10 I = 1, 2\n   10 CONTINUE\n      DO 20 J = 1, 2\n   20 CONTINUE\n";
  const std::vector<LineDirective> d = {{1, "CPRG private(I)"}, {3, "CPRG private(J)"}};
  std::string done;
  int inserted = 0;
  std::string error;
  ASSERT_TRUE(insert_lines(analysed, d, done, inserted, error)) << error;
  ASSERT_EQ(inserted, 2);
  std::string again;
  ASSERT_TRUE(insert_lines(done, d, again, inserted, error)) << error;
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(again, done);
  // Only one of them in place: the source did change.
  const std::string half = "CPRG private(I)\n" + analysed;
  EXPECT_FALSE(insert_lines(half, d, again, inserted, error));
  EXPECT_EQ(error, "line 1 holds no DO statement; the source changed since its analysis");
}

TEST(InsertLines, ALineThatHoldsNoLoopIsRefused) {
  std::string source = "      PROGRAM P\n      X = 1\n      END\n";
  struct Case {
    int line;
    const char* error;
  } cases[] = {{2, "line 2 holds no DO statement; the source changed since its analysis"},
               {4, "line 4 is not in the file"},
               {0, "line 0 is not in the file"}};
  for (const Case& c : cases) {
    std::string out;
    int inserted = 0;
    std::string error;
    EXPECT_FALSE(insert_lines(source, {{c.line, "CPRG private(X)"}}, out, inserted, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(DirectiveText, EveryKindAsTheAnalyserReadsIt) {
  struct Case {
    const char* kind;
    const char* var;
    const char* op;
    const char* loc;
    const char* dims;
    const char* text;  // empty: refused
  } cases[] = {
      {"NO_PRIV", "A", "", "", "", "CPRG no_private(A)"},
      {"PRIV", "S", "", "", "", "CPRG private(S)"},
      {"F_PRIV", "S", "", "", "", "CPRG first_private(S)"},
      {"L_PRIV", "S", "", "", "", "CPRG last_private(S)"},
      {"PRIV_ALL", "S", "", "", "", "CPRG private_all(S)"},
      {"INDEP", "B", "", "", "", "CPRG independ(B)"},
      {"RED", "S", "sum", "", "", "CPRG reduction(S, SUM)"},
      {"RED", "M", "MAXLOC", "K", "2", "CPRG reduction(M, MAXLOC, K, 2)"},
      {"RED", "M", "MINLOC", "", "", ""},
      {"RED", "S", "XOR", "", "", ""},
      {"RED", "S", "SUM)\n      CALL EXIT(", "", "", ""},
      {"PRIV", "S)\nC", "", "", "", ""},
      {"PRIV", "", "", "", "", ""},
      {"FLOW", "S", "", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(txm::quillon::directive_text(c.kind, c.var, c.op, c.loc, c.dims, error), c.text) << c.kind << " " << c.var;
    EXPECT_EQ(error.empty(), *c.text != 0);
  }
}

}  // namespace

namespace {

using txm::quillon::SourceRewrite;
namespace fs = std::filesystem;

TEST(SourceRewrite, ALinkedSourceIsRewrittenWhereItLivesWithItsPermissions) {
  txm::testsupport::ScratchDir dir;
  dir.write("real.for", "      DO 10 I = 1, 2\n   10 CONTINUE\n");
  chmod(dir.file("real.for").c_str(), 0640);
  fs::create_symlink("real.for", dir.file("link.for"));
  SourceRewrite rewrite;
  std::string error;
  ASSERT_TRUE(rewrite.Prepare(dir.file("link.for"), {{1, "CPRG private(I)"}}, dir.path(), error)) << error;
  EXPECT_EQ(dir.read("real.for"), "      DO 10 I = 1, 2\n   10 CONTINUE\n");
  ASSERT_TRUE(rewrite.Commit(error)) << error;
  rewrite.Finish();
  EXPECT_TRUE(fs::is_symlink(dir.file("link.for")));
  EXPECT_EQ(dir.read("real.for"), "CPRG private(I)\n      DO 10 I = 1, 2\n   10 CONTINUE\n");
  EXPECT_EQ(fs::status(dir.file("real.for")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(SourceRewrite, ARefusedFileLeavesNothingBehind) {
  txm::testsupport::ScratchDir dir;
  dir.write("a.for", "      X = 1\n");
  SourceRewrite rewrite;
  std::string error;
  EXPECT_FALSE(rewrite.Prepare(dir.file("a.for"), {{1, "CPRG private(X)"}}, dir.path(), error));
  EXPECT_FALSE(rewrite.Prepare(dir.file("missing.for"), {{1, "CPRG private(X)"}}, dir.path(), error));
  EXPECT_EQ(error, "cannot read " + dir.file("missing.for"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(dir.read("a.for"), "      X = 1\n");
}

}  // namespace
