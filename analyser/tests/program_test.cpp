// Whole runs: command line, reason rows, calls, nests and second runs.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>

#include "analyser/tests/one_loop.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

// Gives the bytes in which the reason texts are expected in the database, so that the test can
// keep them readable in UTF-8.
std::string to_cp1251(const std::string& utf8) {
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  // The length of the source is always enough room, since a CP1251 character takes one byte and a
  // UTF-8 one at least one.
  std::string out(utf8.size(), '\0');
  // iconv takes a pointer to non-const input but does not write through it, so the cast leaves the
  // caller's string unchanged.
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* o = out.data();
  size_t out_left = out.size();
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  // iconv lowers out_left by what it wrote. Two Cyrillic letters are 4 bytes in and 2 out, so
  // out_left ends at 2 and the text is cut to 4 - 2 = 2 bytes.
  out.resize(out.size() - out_left);
  return out;
}

// Loop 3 over J (lines 4 to 5) nested in loop 2; operator 4 its header,
// operator 5 its statement.
void add_inner(OneLoop& p, bool tight) { p.add_loop(3, 4, 5, J, p.one, p.n, 2, tight ? 1 : 0, 4); }

TEST(SorvikProgram, MissingDatabaseGivesUsageAndCreatesNothing) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  RunResult r = run_sorvik("prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n");
  // Opening a database can create an empty file, so the absence of one is checked as well as the
  // message.
  EXPECT_FALSE(std::filesystem::exists("prog.db"));
  // An empty text makes the helper pass no argument at all, not an empty one.
  RunResult t = run_sorvik("");
  EXPECT_EQ(t.status, 1);  // looks for test.db
}

TEST(SorvikProgram, DirectoryInTheArgument) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::filesystem::create_directory("sub");
  { OneLoop p("sub/prog"); }
  // The fixture's rows reach the file when the OneLoop goes out of scope, so its block has to end
  // before the run.
  RunResult r = run_sorvik(dir.path() + "/sub/prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "PROJ " + dir.path() + "/sub prog\n"));
  EXPECT_TRUE(contains(r.out, "DB read done\n"));
}

// A stop rolls back what the loader wrote: no ":" row is left behind.
TEST(SorvikProgram, NoMainUnitStopsAndKeepsNoLoaderRow) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    // A plain ProgramDb is used because OneLoop would add a main unit and expressions of its own.
    // Here the expressions table starts empty, so a row found after the run could only come from
    // the loader.
    ProgramDb db("prog");
    db.row("routines", "2, 'SUB', NULL, NULL, NULL, NULL");
  }
  RunResult r = run_sorvik("prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "No main with id==1\n"));
  EXPECT_TRUE(query("prog.db", "SELECT id, T_text FROM expressions").empty());
}

TEST(SorvikProgram, TenReasonRowsByteForByte) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  { OneLoop p("prog"); }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  const char* texts[10] = {
      "наличие дополнительных входов и выходов из цикла",
      "наличие операторов ввода-вывода",
      "параметры цикла определяются как зависимые от итерационных переменных внешних циклов этого гнезда",
      "нет обращений к массивам, которые линейно индексируются переменной цикла",
      "распределение витков цикла нельзя согласовать с распределением массивов, чтобы весь виток мог выполняться "
      "на процессоре - a) есть обращение на запись к нераспределенному массиву",
      "распределение витков цикла нельзя согласовать с распределением массивов, чтобы весь виток мог выполняться "
      "на процессоре - b) нет обращений на запись, но все обращения на чтения идут к нераспределенным массивам",
      "распределение витков цикла нельзя согласовать с распределением массивов, чтобы весь виток мог выполняться "
      "на процессоре - c) на одном витке есть два обращения на запись к элементам массивов, которые находятся на "
      "разных процессорах",
      "распределение витков цикла нельзя согласовать с распределением массивов, чтобы весь виток мог выполняться "
      "на процессоре - d) между процессорами (и их витками цикла) есть зависимость по неприватной и "
      "нередукционной переменной, и она не является регулярной зависимостью по массиву",
      "есть измерения массивов, которые индексируются нелинейными выражениями от индексной переменной цикла",
      "неизвестная причина"};
  // The texts are stored in CP1251, so the cast asks for their bytes rather than for text.
  auto rows = query("prog.db", "SELECT id, CAST(T_text AS BLOB) FROM loop_info_type ORDER BY id");
  // The loop below reads rows[0] to rows[9], so a wrong count must stop the test here.
  ASSERT_EQ(rows.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[i], std::to_string(i + 1) + "|" + to_cp1251(texts[i])) << i + 1;
}

TEST(SorvikProgram, ProgramWithoutLoopsWritesNoReasonRows) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    ProgramDb db("prog");
    db.row("routines", "1, 'MAIN', NULL, NULL, NULL, 1");
    db.row("loops", "1, 1, 3, 0, NULL, NULL, NULL, NULL");
    db.row("looptree", "1, NULL, 0");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(query("prog.db", "SELECT id FROM loop_info_type").empty());
}

// An inner index over I+J is no fixed element of the loop over I.
TEST(SorvikProgram, CopiedUpIndexWidenedWhenAnyTermNamesTheInnerVariable) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_inner(p, false);
    int ij = p.db.linear("I+J", {{1, I}, {1, J}}, "I;J;+");
    p.db.usage(5, A, "WRITE", {ij});
    p.db.usage(5, A, "READ", {ij});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  // A(:) written in every iteration of the loop over I: an OUT row, where
  // A(I+J) kept as it is would have shown no dependence at all.
  EXPECT_EQ(query("prog.db", "SELECT loop, T_type FROM depends WHERE var=3 ORDER BY id"),
            std::vector<std::string>{"2|OUT"});
  // The copy is a row of its own, on the loop's header, linked to the access
  // it copies; ':' is the expression the loader added (id 5).
  EXPECT_EQ(query("prog.db", "SELECT u.id, u.oper, u.T_mode, i.expr FROM usage u, indexes i WHERE i.use = u.id "
                             "AND u.id > 2 ORDER BY u.id"),
            std::vector<std::string>{"5|2|WRITE|5"});
  // Usage 1 is the write, the first one the fixture numbered, and 5 is the copy found above.
  EXPECT_EQ(query("prog.db", "SELECT use_up, use_from FROM usage_up WHERE use_from = 1"),
            std::vector<std::string>{"5|1"});
}

TEST(SorvikProgram, EveryDependenceUsageNamesAnAccessOfItsVariable) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_inner(p, false);
    int j = p.db.linear("J", {{1, J}});
    int im1 = p.db.linear("I-1", {{1, I}, {-1, 0}}, "I;1;-");
    // The accesses of operator 5 lie in the inner loop and those of operator 3 directly in the
    // outer one, so rows from copied and from original usages are both checked.
    p.db.usage(5, B, "WRITE", {p.i, j});
    p.db.usage(5, B, "READ", {im1, j});
    p.db.usage(5, S, "WRITE", {});
    p.db.usage(3, A, "WRITE", {p.i});
    p.db.usage(3, A, "READ", {im1});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  auto all = query("prog.db", "SELECT count(*) FROM dep_usage");
  // The join drops a dep_usage row whose usage does not exist or belongs to another variable, so
  // the two counts differ when there is one.
  auto matched = query("prog.db",
                       "SELECT count(*) FROM dep_usage du, depends d, usage u WHERE du.depend_id = d.id AND "
                       "du.usage_id = u.id AND u.var = d.var");
  ASSERT_FALSE(all.empty());
  // With no rows at all the two counts would be equal, 0 and 0, and the test would say nothing.
  EXPECT_NE(all[0], "0");
  EXPECT_EQ(all, matched);
  // A usage id given twice would double rows in the join and could hide a lost one: of 5 rows, one
  // lost and one doubled still count 5.
  EXPECT_EQ(query("prog.db", "SELECT count(*) FROM usage"), query("prog.db", "SELECT count(DISTINCT id) FROM usage"));
}

TEST(SorvikProgram, SecondRunAddsNoSecondWholeRangeNorPriv) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int im1 = p.db.linear("I-1", {{1, I}, {-1, 0}}, "I;1;-");
    p.db.usage(3, A, "WRITE", {p.i});
    p.db.usage(3, A, "READ", {im1});
  }
  ASSERT_EQ(run_sorvik("prog").status, 0);
  // This run starts from a database that already holds the rows of the first, its ':' expression
  // and its dependences included.
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(query("prog.db", "SELECT count(*) FROM expressions WHERE T_text=':'"), std::vector<std::string>{"1"});
  // The first run gives OUT and PRIV. The second adds its OUT again but finds the PRIV in place
  // and adds none.
  EXPECT_EQ(query("prog.db", "SELECT T_type FROM depends WHERE var=1 ORDER BY id"),
            (std::vector<std::string>{"OUT", "PRIV", "OUT"}));
  EXPECT_EQ(query("prog.db", "SELECT id FROM depends WHERE var=3 AND T_type='REG' ORDER BY id"),
            (std::vector<std::string>{"2", "7"}));
  // The ten reasons are not written a second time, which would make 20.
  EXPECT_EQ(query("prog.db", "SELECT count(*) FROM loop_info_type"), std::vector<std::string>{"10"});
}

// MAIN calls SUB(A) in loop 2; SUB (body loop 10) loops over J writing X(J)
// and calls itself.
void add_recursive_sub(OneLoop& p, bool self_call) {
  p.db.row("routines", "2, 'SUB', 1, 20, 21, 10");
  p.db.row("vars", "20, 'X', 2, 'REAL', 1");
  p.db.row("vars", "21, 'JJ', 2, 'INTEGER', 0");
  // X is the first dummy of routine 2. Dummies and arguments carry a position, and the 1 here
  // matches the 1 in the rows of arguments below.
  p.db.row("dummies", "2, 20, 1");
  int one = p.one;
  int jj = p.db.linear("JJ", {{1, 21}});
  int ten = p.db.linear("10", {{10, 0}});
  p.db.row("dims", "20, 1, " + std::to_string(one) + ", " + std::to_string(ten));
  p.db.row("loops", "10, 20, 30, 0, NULL, NULL, NULL, NULL");
  p.db.row("loops", "11, 22, 25, 0, 21, " + std::to_string(one) + ", " + std::to_string(ten) + ", " +
                        std::to_string(one));
  p.db.row("looptree", "10, NULL, 0");
  p.db.row("looptree", "11, 10, 0");
  p.db.row("operators", "20, 10, 21");
  // Operator 21 is the header of the loop over JJ, 22 the statement that writes X, and 23 the
  // place for the call of SUB to itself, inside the same loop.
  p.db.row("operators", "21, 11, 22");
  p.db.row("operators", "22, 11, 23");
  p.db.row("operators", "23, 11, 24");
  p.db.usage(22, 20, "WRITE", {jj});
  // The actual is a bare array name, so it has a text and a postfix but no linear terms.
  int arg_a = p.db.linear("A", {});
  p.db.row("calls", "1, 3, 2");
  p.db.row("arguments", "1, 1, " + std::to_string(arg_a));
  // A usage without a mode lists A as a name the call passes, without saying whether it is read or
  // written.
  p.db.usage(3, A, nullptr, {});
  // The inner call hands X on as its own actual, so each level would lead to another call of the
  // same kind.
  if (self_call) {
    int arg_x = p.db.linear("X", {});
    p.db.row("calls", "2, 23, 2");
    p.db.row("arguments", "2, 1, " + std::to_string(arg_x));
    p.db.usage(23, 20, nullptr, {});
  }
}

TEST(SorvikProgram, CalledUnitIsMergedAndItsArrayAssociated) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_recursive_sub(p, false);
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "CHECK_POINT: expert seems that A is equal to x>1:A\n")) << r.out;
  // X has its own name and id in SUB, so the write reaches A only through this association.
  EXPECT_TRUE(contains(r.out, "associate_offset_new_line\n"));
  // X(JJ) of SUB is A(:) in the loop over I of MAIN: a write whose every
  // iteration may touch any element.
  EXPECT_EQ(query("prog.db", "SELECT T_type FROM depends WHERE loop=2 AND var=3"), std::vector<std::string>{"OUT"});
}

TEST(SorvikProgram, UnitCallingItselfEnds) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_recursive_sub(p, true);
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  // Following each call would unfold SUB without end. The message shows that the repeated call was
  // left out, and the next check that the dependence part was still printed.
  EXPECT_TRUE(contains(r.out, "ignored (recursive call)\n"));
  EXPECT_TRUE(contains(r.out, "\nDEPEND_INFO\n"));
}

TEST(SorvikProgram, MoreFormalsThanActualArgumentsIsNoFault) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_recursive_sub(p, false);
    // SUB now has a second dummy at position 2, while the call has an argument row for position 1
    // only. Y therefore has no actual, and the run must still end with 0.
    p.db.row("vars", "22, 'Y', 2, 'REAL', 1");
    p.db.row("dims", "22, 1, " + std::to_string(p.one) + ", " + std::to_string(p.one));
    p.db.row("dummies", "2, 22, 2");
  }
  RunResult r = run_sorvik("prog");
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace

namespace {

TEST(SorvikProgram, LoaderSkipsRowsOfUnknownKindAndOperation) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.usage(3, S, "WRITE", {});
    int j = p.db.linear("J", {{1, J}});
    p.db.usage(3, M, "WRITE", {j});
    // Row 10 is valid. Row 11 has an unknown kind, row 12 a known operation in lower case, and row
    // 13 an unknown operation.
    p.db.row("depends", "10, 2, 'PRIV', 1, NULL");
    p.db.row("depends", "11, 2, 'BOGUS', 5, NULL");
    p.db.row("depends", "12, 2, 'RED', 8, NULL");
    p.db.row("dep_redop", "12, 'maxloc'");
    p.db.row("depends", "13, 2, 'RED', 9, NULL");
    p.db.row("dep_redop", "13, 'bogus'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  // S is no PRIV of the loop's: the analysis gives it its own PRIV row.
  EXPECT_EQ(query("prog.db", "SELECT T_type FROM depends WHERE var=5 AND id > 13 ORDER BY id"),
            (std::vector<std::string>{"OUT", "PRIV"}));
  // The lower-case maxloc of M is printed as MAXLOC, and the bracket closes right after it, so the
  // unknown operation on L has left no entry.
  EXPECT_TRUE(contains(r.out, "var=I    depends: OUTred('M' MAXLOC) ")) << r.out;
}

TEST(SorvikProgram, StopsEndWithCodeOne) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    // The row ties an existing term to expression 999, which has no row in expressions. The rest
    // of the database is whole, so this alone makes the run stop.
    p.db.row("linexpr", "999, 1");
  }
  RunResult r = run_sorvik("prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "ERROR: no such expression\n")) << r.out;
}

// An actual that names no array of the caller's (a constant, a scalar the
// call does not list) leaves the dummy unassociated; the run goes on.
TEST(SorvikProgram, ActualNamingNoArrayLeavesTheDummyUnassociated) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_recursive_sub(p, false);
    p.db.row("operators", "6, 2, 4");
    p.db.row("calls", "3, 6, 2");
    // These rows are written directly because linear() picks its own ids, and 999 stays clear of
    // the ones it has given.
    p.db.row("expressions", "999, 'Q'");
    p.db.row("postfix", "999, 'Q'");
    p.db.row("arguments", "3, 1, 999");
    // The call lists M, but its actual reads Q, so the listed array must not be taken for the
    // dummy.
    p.db.usage(6, M, nullptr, {});
  }
  RunResult r = run_sorvik("prog");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "we have 2 arrays\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "CHECK_POINT: expert seems that Q is equal to NOTHING\n")) << r.out;
}

}  // namespace

namespace {

TEST(SorvikProgram, ReductionOfInnerTightLoopIsOneOfTheNest) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_inner(p, true);
    // The reduction is given for the inner loop 3 only. The pair is tight, so the outer loop has
    // to get one too.
    p.db.row("depends", "10, 3, 'RED', 5, NULL");
    p.db.row("dep_redop", "10, 'SUM'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  // In spite of its wording the message does not stop the run, which has ended with 0.
  EXPECT_TRUE(contains(r.out, "ERROR in BD: REDUCTION not set for loop nest\n"));
  // The condition on the id leaves out the fixture's row 10. The new row 11 is on loop 2 and
  // spells the operation sum, where the fixture wrote SUM.
  EXPECT_EQ(query("prog.db", "SELECT d.id, d.loop, d.T_type, o.T_redop FROM depends d, dep_redop o WHERE "
                             "o.depend_id = d.id AND d.id > 10"),
            std::vector<std::string>{"11|2|RED|sum"});
}

TEST(SorvikProgram, SecondTaskVariantGivesTheValues) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("classes", "2, 'big', 'a large case'");
    // Variable 2 is N, which is 100 in the default variant and 500 in this one.
    p.db.row("classizes", "2, 2, 500");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  // Variants are counted from 0 in the output, so the second of two is task 1.
  EXPECT_TRUE(contains(r.out, "task 1 'big' 'a large case'  total=2\ntask var 1.N = 500\n"));
  // The upper bound N shows as 500, so the value of the second variant has reached the loop and
  // not only the list of tasks.
  EXPECT_TRUE(contains(r.out, "  loop (1 500)   Line=3   "));
}

}  // namespace
