// What the readers of the database rely on beyond single rows: the order
// of loops and operators, and a load by the expert without complaints.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "chain.h"

namespace txm::frontend::tests {
namespace {

using tests::Chain;

// The expert's rule: every operator is given to the first loop of its line,
// the last operator of a line winning.
std::map<std::string, std::string> header_operators(const Chain& c) {
  std::vector<std::string> loops = c.rows("SELECT id, line FROM loops");
  std::map<std::string, std::string> header;
  for (const std::string& op : c.rows("SELECT id, line FROM operators")) {
    std::string line = op.substr(op.find('|') + 1);
    for (const std::string& l : loops) {
      if (l.substr(l.find('|') + 1) == line) {
        header[l.substr(0, l.find('|'))] = op.substr(0, op.find('|'));
        break;
      }
    }
  }
  return header;
}

TEST(Readers, LoopHeadersAreFoundByLineAcrossFiles) {
  Chain c;
  c.write("a.for",
          "      PROGRAM A\n"
          "      REAL X(10)\n"
          "      DO 10 I = 1, 10\n"
          "        X(I) = 0\n"
          "   10 CONTINUE\n"
          "      CALL S(X)\n"
          "      END\n");
  c.write("b.for",
          "      SUBROUTINE S(Y)\n"
          "      REAL Y(10)\n"
          "      Y(1) = 1\n"
          "      DO 20 J = 1, 10\n"
          "        Y(J) = 2\n"
          "   20 CONTINUE\n"
          "      END\n");
  c.write("c.for",
          "C     a unit whose header shares line 3 with a DO\n"
          "C\n"
          "      SUBROUTINE T\n"
          "      END\n");
  ASSERT_TRUE(c.build({"a.for", "b.for", "c.for"})) << c.err;
  std::map<std::string, std::string> header = header_operators(c);
  std::string do_a = c.one("SELECT id FROM loops WHERE var=(SELECT id FROM vars WHERE T_ident='I')");
  std::string do_b = c.one("SELECT id FROM loops WHERE var=(SELECT id FROM vars WHERE T_ident='J')");
  EXPECT_EQ(header[do_a], c.one("SELECT id FROM operators WHERE loop=" + do_a + " AND line=3"));
  EXPECT_EQ(header[do_b], c.one("SELECT id FROM operators WHERE loop=" + do_b + " AND line=4"));
  EXPECT_EQ(c.err.find("warning"), std::string::npos) << c.err;
  // Ids keep their meaning whatever the row order: bodies carry the unit's id.
  EXPECT_EQ(c.one("SELECT id, root FROM routines WHERE T_ident='T'"), "3|3");

  // Two DO loops on one line in two files: the loaders find a header in the
  // operator's own loop tree, so nothing is to be warned about.
  c.write("d.for",
          "      SUBROUTINE D\n"
          "      REAL Z(10)\n"
          "      DO 30 K = 1, 10\n"
          "        Z(K) = 0\n"
          "   30 CONTINUE\n"
          "      END\n");
  ASSERT_TRUE(c.build({"d.for"})) << c.err;
  EXPECT_EQ(c.err.find("warning"), std::string::npos) << c.err;
}

TEST(Readers, RoutinesFileByFileAndLibraryLast) {
  Chain c;
  c.write("s.for", "      SUBROUTINE S1\n      CALL EXT1\n      END\n      SUBROUTINE S2\n      END\n");
  c.write("m.for", "      PROGRAM M\n      CALL S2\n      CALL EXT2\n      CALL S1\n      END\n");
  ASSERT_TRUE(c.build({"s.for", "m.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT id, T_ident, COALESCE(file, '~') FROM routines"),
            "2|S1|1,3|S2|1,1|M|2,4|EXT1|~,5|EXT2|~");
  EXPECT_EQ(c.one("SELECT id FROM loops WHERE var IS NULL ORDER BY id"), "1,2,3");
  EXPECT_EQ(c.one("SELECT routine FROM calls ORDER BY id"), "4,3,5,2");
}

TEST(Readers, ExpertLoadsTheDatabaseWithoutComplaints) {
  Chain c;
  c.write("jacobi.for", tests::fixture_text("../../../examples/jacobi/jacobi.for"));
  c.fixture("calls_sub.for");
  ASSERT_TRUE(c.build({"jacobi.for", "calls_sub.for"})) << c.err;
  c.run("TXM_xp", "prog");
  size_t done = c.out.find("DB read done");
  ASSERT_NE(done, std::string::npos) << c.out;
  std::string load = c.out.substr(0, done);
  for (const char* complaint : {"smth wrong", "Smth wrong", "ERROR", "no such", "err in DB", "Not liniar",
                                "WARNING", "impossible", "should not", "Cannot find"}) {
    EXPECT_EQ(load.find(complaint), std::string::npos) << complaint << "\n" << load;
  }
}

TEST(Readers, AnalyserTurnsTheSpecialCommentsIntoUserRows) {
  Chain c;
  if (!std::filesystem::exists(tests::bin_dir() + "/Sorvik")) GTEST_SKIP() << "no Sorvik";
  ASSERT_TRUE(c.build({"reduce.for"})) << c.err;
  ASSERT_EQ(c.run("Sorvik", "prog"), 0) << c.out;
  EXPECT_EQ(c.one("SELECT l.line, d.T_type, v.T_ident, COALESCE(r.T_redop, '~') FROM dep_user u JOIN depends d ON "
                  "d.id=u.depend_id JOIN loops l ON l.id=d.loop JOIN vars v ON v.id=d.var LEFT JOIN dep_redop r ON "
                  "r.depend_id=d.id ORDER BY d.id"),
            "6|RED|S|SUM,13|RED|AMAX|MAXLOC,20|PRIV|T|~");
  EXPECT_EQ(c.one("SELECT v.T_ident, x.dims FROM dep_redloc x JOIN vars v ON v.id=x.var_id"), "K|1");
}

}  // namespace
}  // namespace txm::frontend::tests
