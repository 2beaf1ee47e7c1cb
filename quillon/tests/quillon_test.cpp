// The built Quillon on databases the real front end and analyser made, with
// the rows the Visualizer's comment dialog adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillon_fixture.h"

namespace {

using namespace txm::quillon::tests;

TEST_F(QuillonTest, CommentsGoAboveTheirLoopsAndComeBackAsUserRows) {
  dir.write("prog.for", kSource);
  analyse();
  ASSERT_TRUE(user_rows().empty());
  std::string first = loop_at(4);
  std::string second = loop_at(7);
  save_comment(first, "RED", var("S"), "SUM");
  save_comment(second, "PRIV", var("T"));
  ts::build_db(dir.file("prog.db"), "INSERT INTO loop_iter VALUES (" + second + ", 10);");

  ts::RunResult r = run("Quillon", {"prog"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string changed = dir.read("prog.for");
  EXPECT_EQ(changed,
            "      PROGRAM P\n"
            "      REAL A(10), S, T\n"
            "      S = 0\n"
            "CPRG reduction(S, SUM)\n"
            "      DO 10 I = 1, 10\n"
            "        S = S + A(I)\n"
            "   10 CONTINUE\n"
            "CPRG private(T)\n"
            "CPRG loop(10)\n"
            "      DO 20 J = 1, 10\n"
            "        T = A(J)\n"
            "        A(J) = T * 2\n"
            "   20 CONTINUE\n"
            "      PRINT *, S\n"
            "      END\n");
  // The rows now stand in the source: a second run has nothing to insert.
  EXPECT_EQ(run("Quillon", {"prog"}).status, 1);
  EXPECT_EQ(dir.read("prog.for"), changed);

  // The next analysis reads them back from the source.
  analyse();
  EXPECT_EQ(user_rows(), (Lines{loop_at(5) + "|RED|S|SUM|NULL", loop_at(10) + "|PRIV|T|-|NULL"}));
  std::string before = ts::read_file(dir.file("prog.db"));
  EXPECT_EQ(run("Quillon", {"prog"}).status, 1);
  EXPECT_EQ(ts::read_file(dir.file("prog.db")), before);
  EXPECT_EQ(dir.read("prog.for"), changed);
}

TEST_F(QuillonTest, NothingSavedEndsWithOneAndTouchesNothing) {
  dir.write("prog.for", kSource);
  analyse();
  std::string before = ts::read_file(dir.file("prog.db"));
  ts::RunResult r = run("Quillon", {"prog"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(ts::read_file(dir.file("prog.db")), before);
  EXPECT_EQ(dir.read("prog.for"), kSource);
}

TEST_F(QuillonTest, ErrorsEndWithMinusOneAndLeaveTheSourcesWhole) {
  dir.write("prog.for", kSource);
  analyse();
  save_comment(loop_at(4), "RED", var("S"), "SUM");
  save_comment(loop_at(7), "PRIV", var("T"));
  std::string db = ts::read_file(dir.file("prog.db"));
  struct Case {
    const char* what;
    Lines args;
    std::string source;  // prog.for for the run
    const char* message;
  } cases[] = {
      {"no argument", {}, kSource, "Usage: Quillon <database name>"},
      {"no database", {"other"}, kSource, "File not found other.db"},
      // A line above the second loop moved it: its row names a line that is
      // no loop any more; the first loop's comment is not written either.
      {"source changed", {"prog"}, std::string(kSource).insert(std::string(kSource).find("      DO 20"), "      T = 0\n"),
       "line 7 holds no DO statement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("prog.for", c.source);
    ts::RunResult r = run("Quillon", c.args);
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("prog.for"), c.source);
    EXPECT_EQ(ts::read_file(dir.file("prog.db")), db);
  }
  // A comment on a program unit's body has no DO line to stand above.
  std::string body = one("SELECT root FROM routines");
  save_comment(body, "PRIV", var("T"));
  dir.write("prog.for", kSource);
  ts::RunResult r = run("Quillon", {"prog"});
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.out.find("is the body of a program unit"), std::string::npos) << r.out;
  EXPECT_EQ(dir.read("prog.for"), kSource);
}

}  // namespace
