/*
 * Checks how loops get their directives, from single helpers on small hand-built models up to
 * whole Fortran programs. The model tests fill a version's codes, its text lines and the directive
 * parts side by side, so entry i of each describes the same directive, and uniting and merging
 * must keep them in step. Tests that use the global tables reset them first, because the functions
 * under test read those tables instead of taking arguments. The Fortran tests build a program in a
 * scratch directory, run the expert on it, then compare its printed trace and the rows left in its
 * database.
 */
#include "expert/loops/loop_distr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "expert/loops/cp1251.h"
#include "expert/loops/loop_graph.h"
#include "expert/loops/remote_access.h"
#include "expert/loops/tests/nest_model.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/par_version.h"
#include "expert/schemes/tests/fortran_chain.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
using txm::expert::loops::DirectiveParts;
using txm::expert::schemes::BinDir;
using txm::expert::schemes::DIR_DISTRIBUTE;
using txm::expert::schemes::DIR_PARALLEL;
using txm::expert::schemes::DIR_REMOTE;
using txm::expert::schemes::ParVersion;
using txm::expert::schemes::tests::block;
using txm::expert::schemes::tests::build_program;
using txm::expert::schemes::tests::chain_present;
using txm::expert::schemes::tests::run_txm_xp;

// The text of a fixed reason type that the analyser wrote.
std::string query_type_text(int id) {
  // The database name is relative and fixed, so this works only while the current directory is the
  // one where the program "why" was built and run. An id without a row makes at(0) throw, which
  // fails the calling test.
  return txm::testsupport::query_lines("why.db", "SELECT T_text FROM loop_info_type WHERE id = " + std::to_string(id))
      .at(0);
}

// The estimate is the number of steps between the bounds: 1 to 100 gives 100 by step 1 and 50 by
// step 2. A deep nest multiplies its loops' counts, up to a ceiling.
TEST(NestIterations, BoundsStepsAndDepth) {
  NestModel m;
  auto bounded = [&](Loop* l, int first, int last, int step) {
    l->first = m.lin({{first, ""}});
    l->last = m.lin({{last, ""}});
    l->step = m.lin({{step, ""}});
  };
  Loop* a = m.loop(10, "I", m.loop(1, ""));
  bounded(a, 1, 100, 1);
  EXPECT_EQ(txm::expert::loops::nest_iterations({a}), 100.0);
  bounded(a, 1, 100, 2);
  EXPECT_EQ(txm::expert::loops::nest_iterations({a}), 50.0);
  bounded(a, 1, 100, 0);  // no step: the estimate of an unknown bound
  EXPECT_EQ(txm::expert::loops::nest_iterations({a}), 10.0);
  std::vector<Loop*> deep;
  Loop* parent = m.loop(1, "");
  // Twelve loops of 100000 iterations multiply to 10^60, far beyond an int. Each loop after the
  // first is marked tightly nested in the one before, so the list forms a single nest.
  for (int k = 0; k < 12; ++k) {
    Loop* l = m.loop(20 + k, "I", parent, k > 0);
    bounded(l, 1, 100000, 1);
    deep.push_back(l);
    parent = l;
  }
  // The result is a double but stops at INT_MAX, so a caller that converts it to int does not
  // overflow.
  EXPECT_EQ(txm::expert::loops::nest_iterations(deep), static_cast<double>(INT_MAX));
}

// Builds one remote-access code per index list, all for statement 7 and array 0, so that they
// belong to one group. With parallel_after a PARALLEL code closes the run, giving the accesses a
// directive to join.
ParVersion remote_version(std::vector<DirectiveParts>& parts, const std::vector<std::vector<std::string>>& indexes,
                          bool parallel_after) {
  ParVersion v;
  for (const auto& ix : indexes) {
    BinDir c;
    c.data = {DIR_REMOTE, 7, 0};
    // Each dimension adds a triple after the three leading numbers, so dimension d starts at
    // 3*d+3. Two indexes give {DIR_REMOTE, 7, 0, -1, -1, 1, -1, -1, 2}.
    for (size_t d = 0; d < ix.size(); ++d) c.data.insert(c.data.end(), {-1, -1, static_cast<int>(d) + 1});
    DirectiveParts p;
    p.is_remote = true;
    p.lead_blank = parallel_after;
    p.array = "A";
    p.indexes = ix;
    v.v_dir_bin.push_back(c);
    v.lines.push_back("");
    parts.push_back(p);
  }
  if (parallel_after) {
    BinDir c;
    c.data = {DIR_PARALLEL, 0, 0, 0, 10};
    v.v_dir_bin.push_back(c);
    v.lines.push_back("PARALLEL (I) ON B(I)");
    // The PARALLEL code has no parts of its own, but an empty entry is still needed: parts are
    // looked up by the position of the code.
    parts.emplace_back();
  }
  return v;
}

// Both accesses agree in the first dimension and differ in the second, "1" against "2", so one
// access remains with the second widened to ":". The comma inside MOD(I,2) must not be taken for a
// separator between indexes.
TEST(RemoteAccesses, IndexesWithCommasAndParenthesesSurviveUnitingAndMerging) {
  std::vector<DirectiveParts> parts;
  ParVersion v = remote_version(parts, {{"MOD(I,2)", "1"}, {"MOD(I,2)", "2"}}, false);
  testing::internal::CaptureStdout();
  txm::expert::loops::unite_remote_accesses(v, parts);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(v.lines.size(), 1u);
  EXPECT_EQ(v.lines[0], "REMOTE_ACCESS (A(MOD(I,2),:))");
  // Only the widened dimension's triple changes, from -1, -1, 2 to -1, 0, 0; the first keeps the
  // values it was built with.
  EXPECT_EQ(v.v_dir_bin[0].data, (std::vector<int>{DIR_REMOTE, 7, 0, -1, -1, 1, -1, 0, 0}));
  EXPECT_NE(out.find("unite rem dir -> REMOTE_ACCESS (A(MOD(I,2),:))\n"), std::string::npos);
  // No PARALLEL code follows, so merging has nothing to join the access to and must leave its text
  // as it stands.
  txm::expert::loops::merge_remote_accesses(v, parts);
  EXPECT_EQ(v.lines[0], "REMOTE_ACCESS (A(MOD(I,2),:))");
}

// The access text moves to the end of the PARALLEL line and its own line becomes empty. That line
// is not erased, so the lines still match the codes by position.
TEST(RemoteAccesses, ReadInAParallelLoopJoinsItsDirective) {
  std::vector<DirectiveParts> parts;
  ParVersion v = remote_version(parts, {{"MAX(I,J)+1"}}, true);
  txm::expert::loops::merge_remote_accesses(v, parts);
  ASSERT_EQ(v.lines.size(), 2u);
  EXPECT_EQ(v.lines[0], "");
  EXPECT_EQ(v.lines[1], "PARALLEL (I) ON B(I),REMOTE_ACCESS (A(MAX(I,J)+1))");
}

// The uniting as a scan from each leading code over the rest of its run,
// erasing as it goes: what the grouped uniting must leave and print.
void plain_unite(ParVersion& v, std::vector<DirectiveParts>& parts) {
  const auto kind = [&](size_t i) { return v.v_dir_bin[i].data.empty() ? 0 : v.v_dir_bin[i].data[0]; };
  // Codes differ in length, so a slot past the end reads as 0 instead of running off the vector.
  const auto at = [&](size_t i, size_t k) { return k < v.v_dir_bin[i].data.size() ? v.v_dir_bin[i].data[k] : 0; };
  for (size_t d = 0; d < v.v_dir_bin.size(); ++d) {
    // A remote code whose parts are not marked remote leads no group and prints nothing. It still
    // belongs to the run, so an earlier leader with the same statement and array compares against
    // its indexes and absorbs it.
    if (kind(d) != DIR_REMOTE || !parts[d].is_remote) continue;
    // The run ends at the first code of another kind; equal accesses on either side of a PARALLEL
    // code stay separate.
    for (size_t e = d + 1; e < v.v_dir_bin.size() && kind(e) == DIR_REMOTE; ++e) {
      if (at(e, 2) != at(d, 2) || at(e, 1) != at(d, 1)) continue;
      for (size_t m = 0; m < parts[d].indexes.size(); ++m) {
        if (parts[d].indexes[m] == ":") continue;
        if (m >= parts[e].indexes.size() || parts[e].indexes[m] != parts[d].indexes[m]) {
          parts[d].indexes[m] = ":";
          // The triple of dimension m fills slots 3*m+3 to 3*m+5, so the second dimension, m=1,
          // rewrites slots 6, 7 and 8.
          v.v_dir_bin[d].data[3 * m + 3] = -1;
          v.v_dir_bin[d].data[3 * m + 4] = 0;
          v.v_dir_bin[d].data[3 * m + 5] = 0;
        }
      }
    }
    v.lines[d] = txm::expert::loops::remote_text(parts[d]);
    // Printed for each leader, even one with nothing to unite, so the trace has one line per
    // remaining access whose parts are marked remote.
    std::printf("unite rem dir -> %s\n", v.lines[d].c_str());
    // Erasing waits until the leader has been compared with its whole group, since the erased
    // parts hold the indexes it is compared with. After an erase f stays put, because the next
    // code has slid into its place.
    for (size_t f = d + 1; f < v.v_dir_bin.size() && kind(f) == DIR_REMOTE;) {
      if (at(f, 2) == at(d, 2) && at(f, 1) == at(d, 1)) {
        v.v_dir_bin.erase(v.v_dir_bin.begin() + static_cast<long>(f));
        v.lines.erase(v.lines.begin() + static_cast<long>(f));
        parts.erase(parts.begin() + static_cast<long>(f));
      } else {
        ++f;
      }
    }
  }
}

// Random runs of remote-access codes of a few arrays and statements, some
// without parts of their own, between other codes.
TEST(RemoteAccesses, UnitedAsTheScanOverEachRun) {
  // The fixed seed makes the rounds repeat exactly, so a round number in a failure message is
  // enough to find the input again.
  std::mt19937 rng(21);
  const std::vector<std::string> pool = {"I", "J", "I+1", "1", ":", "MOD(I,2)"};
  for (int round = 0; round < 400; ++round) {
    ParVersion v;
    std::vector<DirectiveParts> parts;
    const int n = static_cast<int>(rng() % 30);
    for (int k = 0; k < n; ++k) {
      BinDir c;
      DirectiveParts p;
      // About one code in six is a PARALLEL one, which cuts the sequence into several runs. A
      // count of zero also occurs and tests an empty version.
      if (rng() % 6 == 0) {
        c.data = std::vector<int>{DIR_PARALLEL, 0, 0, 0, 10 + k};
      } else {
        // The rank is drawn per code and not per array, so codes of one group may have different
        // numbers of dimensions and reach the missing-dimension case.
        const int rank = 1 + static_cast<int>(rng() % 3);
        const int stmt = static_cast<int>(rng() % 3), array = static_cast<int>(rng() % 3);
        c.data = std::vector<int>{DIR_REMOTE, stmt, array};
        p.is_remote = rng() % 5 != 0;
        p.array = "A" + std::to_string(c.data[2]);
        for (int d = 0; d < rank; ++d) {
          // Random numbers in the triples make a wrong write visible: dimensions that were not
          // widened must come out with exactly these values.
          const int first = static_cast<int>(rng() % 4), second = static_cast<int>(rng() % 4);
          c.data.insert(c.data.end(), {first, second, d + 1});
          p.indexes.push_back(pool[rng() % pool.size()]);
        }
      }
      v.v_dir_bin.push_back(c);
      v.lines.push_back("line " + std::to_string(k));
      parts.push_back(p);
    }
    // Both versions of the uniting edit their arguments in place, so the copies are taken before
    // either runs.
    ParVersion want_v = v;
    std::vector<DirectiveParts> want_parts = parts;
    testing::internal::CaptureStdout();
    plain_unite(want_v, want_parts);
    const std::string want_out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    txm::expert::loops::unite_remote_accesses(v, parts);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), want_out) << "round " << round;
    // A difference in size stops the test here, because the loop below indexes both results with
    // the same i.
    ASSERT_EQ(v.v_dir_bin.size(), want_v.v_dir_bin.size()) << "round " << round;
    EXPECT_EQ(v.lines, want_v.lines) << "round " << round;
    for (size_t i = 0; i < v.v_dir_bin.size(); ++i) {
      EXPECT_EQ(v.v_dir_bin[i].data, want_v.v_dir_bin[i].data) << "round " << round << " code " << i;
      EXPECT_EQ(parts[i].indexes, want_parts[i].indexes) << "round " << round << " code " << i;
      EXPECT_EQ(parts[i].is_remote, want_parts[i].is_remote);
    }
  }
}

// The leader's third index has no counterpart in the second code, so it would be widened. Its
// triple would take slots 9 to 11 while the code has 9 numbers, 0 to 8, and the program must exit
// rather than write there. A death test matches standard error only, so the exit code carries the
// check.
TEST(RemoteAccessesDeath, IndexesBeyondTheCodeStop) {
  std::vector<DirectiveParts> parts;
  ParVersion v = remote_version(parts, {{"I", "1"}, {"I", "2"}}, false);
  parts[0].indexes.push_back("K");
  parts[0].indexes.push_back("L");  // four indexes, two triples
  EXPECT_EXIT(txm::expert::loops::unite_remote_accesses(v, parts), testing::ExitedWithCode(1),
              "");  // "ERROR: Mem check 11 >= 9" on standard output
}

TEST(GetVarOfRoutineDeath, NoMemberInTheLoopsUnitStops) {
  txm::model::tests::fresh_run_state();
  NestModel m;
  Var* a = m.var("A", 1);
  a->routine = 1;
  // The group holds one variable, of unit 1, so a loop of unit 2 finds no member. The exit happens
  // in the death test's child process; the parent goes on and finds the variable once the loop is
  // in unit 1.
  associations().push_back({a});
  Loop* l = m.loop(10, "I");
  l->routine = 2;
  // "get_var_of_routine will return NULL" on standard output.
  EXPECT_EXIT(txm::expert::loops::get_var_of_routine(a, *l), testing::ExitedWithCode(1), "");
  l->routine = 1;
  EXPECT_EQ(txm::expert::loops::get_var_of_routine(a, *l), a);
  txm::model::tests::fresh_run_state();
}

TEST(OperIdOfLine, TheHeadersOperatorAndTheUnitsBody) {
  NestModel m;
  Loop* body = m.loop(1, "");
  // An operator does stand on the body's line, so the -1 expected next comes from the loop being a
  // body and not from a failed search.
  body->oper_ids = {7}, body->oper_lines = {1};
  EXPECT_EQ(txm::expert::loops::oper_id_of_line(*body), -1);  // a unit's body: its line is no statement
  Loop* l = m.loop(10, "I", body);
  l->header_oper = 40;
  EXPECT_EQ(txm::expert::loops::oper_id_of_line(*l), 40);
  l->header_oper = -1;
  l->oper_ids = {41, 42}, l->oper_lines = {10, 11};
  EXPECT_EQ(txm::expert::loops::oper_id_of_line(*l), 41);
}

TEST(OperIdOfLineDeath, ANestWhoseLineHoldsNoOperatorStops) {
  txm::model::tests::fresh_run_state();
  NestModel m;
  // The loop has a parent, so it is no unit's body and -1 is not an accepted answer; with no
  // operators listed there is nothing to fall back on.
  Loop* l = m.loop(10, "I", m.loop(1, ""));
  // "no oper id" on standard output.
  EXPECT_EXIT(txm::expert::loops::oper_id_of_line(*l), testing::ExitedWithCode(1), "");
  txm::model::tests::fresh_run_state();
}

// A main unit without loops and versions of the given codes.
std::string distribute(const std::vector<std::vector<std::vector<int>>>& codes) {
  // The reset comes at the start and not at the end, because callers inspect the remaining
  // versions after this returns. They do the final reset themselves.
  txm::model::tests::fresh_run_state();
  Var a(1);
  a.name = "A";
  a.rank = 1;
  a.routine = 1;
  vars().push_back(a);
  vars().push_back(Var(2));  // the loader's template variable
  Loop body;
  body.id = 1;
  loops().push_back(body);
  Routine r;
  r.id = 1;
  // The root points at the stored loop, not at the local one, so the body has to be in the table
  // before its address is taken.
  r.root = &loops().back();
  routines().push_back(r);
  // This is a position in the routine table, not an id: the only routine has id 1 and stands at 0.
  main_routine() = 0;
  txm::expert::schemes::size_versions(1);
  for (const auto& version : codes) {
    ParVersion v;
    for (const auto& c : version) {
      BinDir b;
      b.data = c;
      v.v_dir_bin.push_back(b);
      // The text is the same for each code, so versions can be told apart only by their numbers.
      v.lines.push_back("DISTRIBUTE (BLOCK) :: A");
    }
    txm::expert::schemes::versions()[0].push_back(v);
  }
  testing::internal::CaptureStdout();
  txm::expert::loops::make_loop_graph();
  txm::expert::loops::find_loop_distr();
  return testing::internal::GetCapturedStdout();
}

TEST(LoopDistribution, IdenticalSchemesGiveOneVersionComparedOnWholeCodes) {
  std::string out = distribute({{{DIR_DISTRIBUTE, 0, 1, 1, 0, 0}}, {{DIR_DISTRIBUTE, 0, 1, 1, 0, 0}}});
  EXPECT_EQ(txm::expert::schemes::versions()[0].size(), 1u);
  EXPECT_NE(out.find("Dup delete total=2\ndup del i=0 j=1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Paralellized loops=0    Total 0 loops\n"), std::string::npos) << out;
  // A code that only begins like the other's is another code.
  distribute({{{DIR_DISTRIBUTE, 0, 1, 1, 0, 0}}, {{DIR_DISTRIBUTE, 0, 1, 1, 0, 0, 2}}});
  // The second code has one more number at its end, so comparing just the common length would
  // wrongly drop a version.
  EXPECT_EQ(txm::expert::schemes::versions()[0].size(), 2u);
  txm::model::tests::fresh_run_state();
}

TEST(LoopDistributionFortran, SequentialLoopReadingADistributedArrayGetsItsRemoteAccess) {
  if (!chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  txm::testsupport::ScratchDir dir(txm::testsupport::ScratchDir::enter);
  std::string log;
  ASSERT_TRUE(build_program("rem", {"remote.for"}, log)) << log;
  auto r = run_txm_xp("rem");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string v0 = block(r.out, "DIR<0> DISTRIBUTE", "Paralellized");
  // The three lines are searched as one string, so the access must stand directly between the
  // markers that open and close the sequential loop.
  EXPECT_NE(v0.find("DIR<0> SEQ BEG\nDIR<0> REMOTE_ACCESS (A(:))\nDIR<0> SEQ END\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("7 10 0 100 time="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Paralellized loops=1    Total 2 loops\nParalellized ( 5 ) \n"), std::string::npos) << r.out;
}

TEST(LoopDistributionFortran, LoopsOfTwoFilesOnOneLineKeepTheirOwnMarkersAndReasons) {
  if (!chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  txm::testsupport::ScratchDir dir(txm::testsupport::ScratchDir::enter);
  std::string log;
  // The main unit's DO and the called unit's DO both stand on line 5.
  ASSERT_TRUE(build_program("two", {"same_line_main.for", "same_line_sub.for"}, log)) << log;
  auto r = run_txm_xp("two");
  ASSERT_EQ(r.status, 0) << r.out;
  // The called unit's loop writes A through its dummy: parallel where A is
  // distributed. B, one element printed per statement, is aligned with A:
  // the PRINT loop fetches the element it prints; the call passing A whole
  // fetches nothing.
  const std::string v0 = block(r.out, "DIR<0> DISTRIBUTE", "Paralellized");
  EXPECT_NE(v0.find("DIR<0> SEQ BEG\nDIR<0> REMOTE_ACCESS (B(I))\nDIR<0> SEQ END\nDIR<0> PARALLEL (I) ON X(I)\n"),
            std::string::npos)
      << r.out;
  // Searched in the first version's block alone; other versions distribute differently and may
  // print other accesses.
  EXPECT_EQ(v0.find("REMOTE_ACCESS (A("), std::string::npos) << v0;
  // Per version: the PRINT loop (ending on line 8) has the input/output
  // type, the called unit's loop (ending on line 7) where A is not
  // distributed the text of that write.
  EXPECT_EQ(txm::testsupport::query_lines("two.db",
                                          "SELECT s.sch, l.last_line, CASE WHEN i.type > 10 THEN t.T_text ELSE i.type END "
                                          "FROM loop_info i JOIN loops l ON l.id = i.loop JOIN loop_info_type t ON t.id = "
                                          "i.type JOIN loop_info_schemes s ON s.loop_info = i.id ORDER BY s.sch, l.last_line"),
            (std::vector<std::string>{"0|8|2", "1|7|" + txm::expert::loops::cp1251("есть запись в нераспределенный массив A "),
                                      "1|8|2"}));
}

TEST(LoopDistributionFortran, RemoteAccessOfACalledUnitsLoopGoesIntoThatUnitsFile) {
  if (!chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  txm::testsupport::ScratchDir dir(txm::testsupport::ScratchDir::enter);
  std::string log;
  // Both files have a DO on line 4; only the called unit's loop reads A
  // across its neighbours.
  ASSERT_TRUE(build_program("e2", {"remote_two_main.for", "remote_two_sub.for"}, log)) << log;
  auto r = run_txm_xp("e2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(txm::testsupport::query_lines("e2.db",
                                          "SELECT f.T_filename, p.line, p.T_dir FROM pdir p JOIN files f ON f.id = p.file "
                                          "JOIN pvers v ON v.id = p.pver WHERE p.T_dir LIKE '%REMOTE_ACCESS%' "
                                          "ORDER BY p.pver, p.line"),
            (std::vector<std::string>{"remote_two_sub.for|4|!TXM$ REMOTE_ACCESS (A(:))"}))
      << r.out;
}

TEST(LoopDistributionFortran, ReasonRowsOfEachSequentialNestPerVersion) {
  if (!chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  txm::testsupport::ScratchDir dir(txm::testsupport::ScratchDir::enter);
  std::string log;
  ASSERT_TRUE(build_program("why", {"reasons.for"}, log)) << log;
  auto r = run_txm_xp("why");
  ASSERT_EQ(r.status, 0) << r.out;
  // Version 0 distributes A with B aligned, and D (one printed element per
  // statement restricts nothing): the sum (8) and the temporary (13) run in
  // parallel and have no row; version 1 distributes D only, version 2 A only,
  // version 3 nothing.
  using txm::expert::loops::cp1251;
  const std::string two = cp1251("есть OUTPUT A(I) и A(I+1)"), one = cp1251("есть OUTPUT C(K)");
  EXPECT_EQ(txm::testsupport::query_lines("why.db",
                                          "SELECT s.sch, l.line, i.type > 10, t.T_text FROM loop_info i "
                                          "JOIN loops l ON l.id = i.loop JOIN loop_info_schemes s ON s.loop_info = i.id "
                                          "JOIN loop_info_type t ON t.id = i.type WHERE t.id > 10 OR t.id = 2 "
                                          "ORDER BY s.sch, l.line"),
            (std::vector<std::string>{"0|18|1|" + two, "0|23|1|" + one, "0|27|0|" + query_type_text(2), "1|8|1|" +
                                      cp1251("есть запись в нераспределенный массив A "),
                                      "1|13|1|" + cp1251("есть запись в нераспределенный массив B "),
                                      "1|18|1|" + two, "1|23|1|" + one, "1|27|0|" + query_type_text(2),
                                      "2|18|1|" + two, "2|23|1|" + one, "2|27|0|" + query_type_text(2), "3|8|1|" +
                                      cp1251("есть запись в нераспределенный массив A "),
                                      "3|13|1|" + cp1251("есть запись в нераспределенный массив B "),
                                      "3|18|1|" + two, "3|23|1|" + one, "3|27|0|" + query_type_text(2)}))
      << r.out;
  EXPECT_NE(r.out.find("Paralellized loops=2    Total 5 loops\nParalellized ( 8 13 ) \n"), std::string::npos) << r.out;
}

}  // namespace
