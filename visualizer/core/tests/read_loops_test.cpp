/*
 * Loads a small database through the loop reader and checks the loop tree, the column texts, call
 * arguments, times and usage lists it gives back. The database is already closed when the
 * questions are asked. Most answers depend on a position inside the reader: SetCurrentPU puts it
 * on the unit's root loop and GetNextLoop moves it, so the tests make these calls before asking
 * for a text. The usage and property iterators keep their position in variables of the caller
 * instead, which start at 0.
 */
#include "visualizer/core/read_loops.h"

#include <gtest/gtest.h>

#include "fixture_db.h"

using txm::viscore::CReadLoops;
using txm::viscore::tests::make_fixture_db;
using txm::viscore::tests::Messages;

namespace {

class VisReadLoopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_fixture_db("prog", "loops.sql");
    r.Read("prog");
  }
  // Built before SetUp runs, so the relative name prog lands in the scratch directory and not
  // where the tests were started.
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  CReadLoops r;
};

TEST_F(VisReadLoopsTest, LoadingClosesTheDatabaseAndHidesPrivateOutputs) {
  EXPECT_FALSE(txm::progdb::db_is_open());
  // Rows 0..5 are loop 10's, 6..9 loop 11's; PRIV x and OUT x of loop 11
  // hide each other.
  const bool shown[] = {true, true, true, true, true, true, true, true, false, false};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.visible(i), shown[i]) << i;
}

// Kind 0 steps down to a child not visited yet, kind 2 climbs to the parent, and -1 leaves the
// position alone. The walk goes 1, 10, 11 and back up; from 10 the next step down gives -1 because
// 11 was already visited, and climbing from 1 gives -1 because it has no parent.
TEST_F(VisReadLoopsTest, WalkerVisitsEachChildOnceAndClimbs) {
  ASSERT_EQ(r.SetCurrentPU(1), 1);
  EXPECT_EQ(r.current_loop(), 1);
  const struct {
    int kind;
    int result;
    int current;
  } steps[] = {{0, 10, 10}, {0, 11, 11}, {0, -1, 11}, {2, 10, 10}, {0, -1, 10}, {2, 1, 1}, {2, -1, 1}, {0, -1, 1}};
  for (const auto& s : steps) {
    EXPECT_EQ(r.GetNextLoop(s.kind), s.result);
    EXPECT_EQ(r.current_loop(), s.current);
  }
  EXPECT_EQ(r.FindLoopRow(), 1);
  // Recording starts after the walk, so the one message counted is that of the unknown kind 5.
  Messages m;
  EXPECT_EQ(r.GetNextLoop(5), -1);
  EXPECT_EQ(m.seen.size(), 1u);
}

TEST_F(VisReadLoopsTest, UnitWithoutARootLoopHasNoLoopsToWalk) {
  txm::testsupport::build_db("prog.db", "INSERT INTO routines VALUES (3, 'NOBODY', 1, 30, NULL, NULL);");
  // The row was added behind the reader's back; it sees the new routine only after Clear and
  // another Read.
  r.Clear();
  r.Read("prog");
  // Moves to loop 10 of unit 1 first, so that a position left over from the earlier unit would
  // show up below.
  r.SetCurrentPU(1);
  r.GetNextLoop(0);
  Messages m;
  // Selecting the unit still gives 1; that it has no loops shows only in current_loop(), which is
  // -1, and later questions stay silent.
  EXPECT_EQ(r.SetCurrentPU(3), 1);
  EXPECT_EQ(r.current_loop(), -1);
  EXPECT_EQ(r.GetNextLoop(0), -1);
  EXPECT_EQ(r.GetColumnText(13), "");
  EXPECT_TRUE(m.seen.empty());
}

TEST_F(VisReadLoopsTest, RootLoopOfANestedLoopAndOfARootLoop) {
  int root = 0;
  // Goes up the whole chain, 11 to 10 to 1, not just to the parent.
  r.GetRootLoop(11, root);
  EXPECT_EQ(root, 1);
  Messages m;
  r.GetRootLoop(1, root);
  // The result of the earlier call, 1, is overwritten with -1.
  EXPECT_EQ(root, -1);
  EXPECT_EQ(m.seen, std::vector<std::string>{"Loop 1 is a root loop"});
}

TEST_F(VisReadLoopsTest, CharacteristicTexts) {
  r.SetCurrentPU(1);
  for (int kind : {1, 2, 3, 4, 18}) EXPECT_EQ(r.GetColumnText(kind), "") << kind;  // the unit's root loop
  r.GetNextLoop(0);  // loop 10
  const struct {
    int kind;
    const char* text;
  } loop10[] = {
      {1, "i"},
      {2, "1"},
      {3, "n"},
      {4, "1"},  // no step stored
      {10, ""},
      {11, "vA,vA,"},
      {12, "1"},
      {13, "PRIV(i);RED(sum(s));U_OUT+FLOW(x)+ANTI(x);EXIT;"},
      {14, "as;s;a(i);b(i,i+1)"},
      {15, "s;b(:,:)"},
      {18, ""},
      {19, "100,200"},
  };
  for (const auto& c : loop10) EXPECT_EQ(r.GetColumnText(c.kind), c.text) << c.kind;
  // A loop listed twice in one fill shows its dependences both times.
  EXPECT_EQ(r.GetColumnText(13), "PRIV(i);RED(sum(s));U_OUT+FLOW(x)+ANTI(x);EXIT;");
  // Kind 16 follows the chosen scheme: the same loop has two texts under scheme 1 and none under
  // scheme 2.
  r.SetScheme(1);
  EXPECT_EQ(r.GetColumnText(16), "\xd6\xe8\xea\xeb; second; ");  // stored Windows-1251 bytes
  r.SetScheme(2);
  EXPECT_EQ(r.GetColumnText(16), "");
  // Here each item ends in a semicolon, whereas GetColumnText(14) only puts semicolons between
  // items.
  EXPECT_EQ(r.GetLoopInfoUsagesText(14), "a(i);b(i,i+1);");
  EXPECT_EQ(r.GetLoopInfoUsagesText(15), "");

  r.GetNextLoop(0);  // loop 11
  EXPECT_EQ(r.GetColumnText(4), "1");
  EXPECT_EQ(r.GetColumnText(11), "vB,");
  EXPECT_EQ(r.GetColumnText(12), "0");
  // Of loop 11's rows 6 to 9, the last two are hidden, so only the two reductions are printed.
  EXPECT_EQ(r.GetColumnText(13), "U_RED(maxloc(a,k,1));U_RED(MINLOC(s));");
  EXPECT_EQ(r.GetColumnText(14), "x");
  EXPECT_EQ(r.GetColumnText(18), "WHILE");
  EXPECT_EQ(r.GetColumnText(19), "");

  Messages m;
  EXPECT_EQ(r.GetColumnText(7), "");
  EXPECT_EQ(m.seen.size(), 1u);
}

// Arguments are listed for the current unit: kind 17 gives its own dummies with their bounds,
// GetCallsText what it passes on at a given line.
TEST_F(VisReadLoopsTest, DummyArgumentsAndCallArguments) {
  ASSERT_EQ(r.SetCurrentPU(2), 1);
  EXPECT_EQ(r.GetColumnText(17), "a(n),b(0:m,k),c");
  // SUB makes no call; the call on line 7 is MAIN's, of SUB.
  EXPECT_EQ(r.GetCallsText(7), "");
  r.SetCurrentPU(1);
  EXPECT_EQ(r.GetColumnText(17), "");
  // MAIN's call of SUB on line 7 passes n and, at position 3, m: a gap ends
  // the list.
  EXPECT_EQ(r.GetCallsText(7), "n");
  EXPECT_EQ(r.GetCallsText(8), "");
}

TEST_F(VisReadLoopsTest, CallsFromOneLineNumberOfTwoFilesAreEachTheirOwnUnits) {
  // OTHER, in b.f, calls SUB from its own line 7, passing k.
  txm::testsupport::build_db("prog.db",
                             "INSERT INTO files VALUES (2, 'b.f');"
                             "INSERT INTO routines VALUES (3, 'OTHER', 2, 1, NULL, 3);"
                             "INSERT INTO loops VALUES (3, 1, 9, 1, NULL, NULL, NULL, NULL);"
                             "INSERT INTO looptree VALUES (3, NULL, 0);"
                             "INSERT INTO operators VALUES (210, 3, 7);"
                             "INSERT INTO calls VALUES (51, 210, 2);"
                             "INSERT INTO arguments VALUES (51, 1, 5);");
  r.Clear();
  r.Read("prog");
  ASSERT_EQ(r.SetCurrentPU(3), 1);
  EXPECT_EQ(r.GetCallsText(7), "k");
  r.SetCurrentPU(1);
  EXPECT_EQ(r.GetCallsText(7), "n");
  r.SetCurrentPU(2);
  EXPECT_EQ(r.GetCallsText(7), "");
}

TEST_F(VisReadLoopsTest, TimesByVersion) {
  r.SetCurrentPU(1);
  r.GetNextLoop(0);
  EXPECT_EQ(r.GetTimes(7, 1, 1, 1, 1), "5.0");
  EXPECT_EQ(r.GetTimes(8, 1, 1, 1, 1), "2.5");
  EXPECT_EQ(r.GetTimes(10, 1, 1, 1, 1), "0.1");
  // Without a stored time for the combination the text is empty, not a zero.
  EXPECT_EQ(r.GetTimes(8, 2, 1, 1, 1), "");
}

TEST_F(VisReadLoopsTest, UsageIterators) {
  r.SetCurrentPU(1);
  r.GetNextLoop(0);
  std::string seen;
  int var, line, oper = 0, use = 0;
  std::string text;
  while (r.GetNextUsage(14, var, text, line, oper, use)) seen += text + "@" + std::to_string(line) + " ";
  EXPECT_EQ(seen, "as@6 s@6 a(i)@6 b(i,i+1)@7 a(i)@7 ");
  seen.clear();
  // Both position variables must go back to 0 before another kind is walked, or the walk would
  // start where the last one ended.
  oper = use = 0;
  while (r.GetNextUsage(15, var, text, line, oper, use)) seen += text + " ";
  EXPECT_EQ(seen, "s b(:,:) ");
  seen.clear();
  int info = 0;
  use = 0;
  while (r.GetNextLoopInfoUsage(14, var, text, line, info, use)) seen += text + "@" + std::to_string(line) + " ";
  EXPECT_EQ(seen, "a(i);@6 b(i,i+1);@7 ");
}

TEST_F(VisReadLoopsTest, PropertiesTheUserSet) {
  r.SetCurrentPU(1);
  r.GetNextLoop(0);
  int pos = 0;
  std::string kind, var, red, loc, count, seventh;
  ASSERT_EQ(r.GetDependences(pos, kind, var, red, loc, count, seventh), 1);
  EXPECT_EQ(kind + "|" + var, "OUT|x");
  // Loop 10 has more dependences in its column text, but only the one set by the user is returned;
  // 0 marks the end.
  EXPECT_EQ(r.GetDependences(pos, kind, var, red, loc, count, seventh), 0);
  // The same variable serves the next iterator, which counts from 0 again.
  pos = 0;
  std::string iter, a, b, c, d;
  ASSERT_EQ(r.GetNextIteration(pos, kind, a, b, c, d, iter), 1);
  EXPECT_EQ(kind + "|" + iter, "loop|100");
  ASSERT_EQ(r.GetNextIteration(pos, kind, a, b, c, d, iter), 1);
  EXPECT_EQ(iter, "200");
  EXPECT_EQ(r.GetNextIteration(pos, kind, a, b, c, d, iter), 0);

  r.GetNextLoop(0);  // loop 11
  pos = 0;
  std::string rows;
  while (r.GetDependences(pos, kind, var, red, loc, count, seventh))
    rows += kind + "|" + var + "|" + red + "|" + loc + "|" + count + "|" + seventh + ";";
  // Upper-case MINLOC has no location; the hidden user PRIV is still listed.
  EXPECT_EQ(rows, "reduction|a|maxloc|k|1|;reduction|s|MINLOC|||;private|x||||;");
}

}  // namespace
