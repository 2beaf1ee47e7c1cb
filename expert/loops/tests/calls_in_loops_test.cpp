// Loops that call units, location reductions and the reason rows of
// sequential nests, through the front end, the analyser and the expert.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "expert/loops/cp1251.h"
#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace {

namespace ts = txm::testsupport;
using txm::expert::loops::cp1251;
using Rows = std::vector<std::string>;
using txm::expert::schemes::tests::build_program;
using txm::expert::schemes::tests::chain_present;
using txm::expert::schemes::tests::loop_place_sql;
using txm::expert::schemes::tests::run_txm_xp;

// A reason's type: "#n" for a fixed type, else the text (UTF-8 here).
const std::string kReasonType = "CASE WHEN i.type <= 10 THEN '#' || i.type ELSE t.T_text END";

class ChainRun : public testing::Test {
 protected:
  void run(const std::vector<std::string>& sources) {
    if (!chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
    std::string log;
    ASSERT_TRUE(build_program("p", sources, log)) << log;
    ts::RunResult r = run_txm_xp("p");
    trace = r.out;
    ASSERT_EQ(r.status, 0) << r.out;
  }
  Rows rows(const std::string& sql) const { return ts::query_lines("p.db", sql); }
  // Per version the first line of each PARALLEL directive on the line of
  // the file.
  Rows parallel_at(const std::string& file, int line) const {
    return rows("SELECT p.pver || '|' || substr(p.T_dir, 1, CASE instr(p.T_dir, char(10)) WHEN 0 THEN 999 ELSE "
                "instr(p.T_dir, char(10)) - 1 END) FROM pdir p JOIN files f ON f.id = p.file WHERE f.T_filename = '" +
                file + "' AND p.line = " + std::to_string(line) + " AND p.T_dir LIKE '!TXM$ PARALLEL%' ORDER BY p.pver");
  }
  // Per version the reason types of the loop on the line of the file.
  Rows reasons_at(const std::string& file, int line) const {
    return rows(loop_place_sql() + "SELECT s.sch || '|' || " + kReasonType +
                " FROM loop_info i JOIN loop_info_type t ON t.id = i.type JOIN loop_info_schemes s ON s.loop_info = "
                "i.id JOIN place ON place.loop = i.loop WHERE place.name = '" + file + "' AND place.line = " +
                std::to_string(line) + " ORDER BY s.sch, i.id");
  }
  int versions() const { return std::stoi(rows("SELECT count(*) FROM pvers").at(0)); }

  std::string trace;
  ts::ScratchDir dir{ts::ScratchDir::enter};
};

// DO J / CALL INIT(X(1,J), N, J) and DO J / CALL SCALE(X(1,J), Y(1,J), N):
// each call works on column J only.
TEST_F(ChainRun, LoopsOfTwoColumnCallsRunInParallel) {
  run({"two_calls.for"});
  EXPECT_EQ(parallel_at("two_calls.for", 6), (Rows{"1|!TXM$ PARALLEL (J) ON X(*,J)"})) << trace;
  EXPECT_EQ(parallel_at("two_calls.for", 9), (Rows{"1|!TXM$ PARALLEL (J) ON Y(*,J)"})) << trace;
  // The callees' loops, inside the parallel loops there, get none.
  EXPECT_EQ(rows("SELECT count(*) FROM pdir WHERE pver = 1 AND line IN (17, 25)"), Rows{"0"});
  ts::RunResult g = ts::run_program("Tolvane", {"p.db", "txm_xp_1"});
  ASSERT_EQ(g.status, 0) << g.out;
  const std::string ftx = ts::read_file("two_calls_1.ftx");
  EXPECT_NE(ftx.find("!TXM$ PARALLEL (J) ON X(*,J)\n      DO 10 J = 1, M\n         CALL INIT(X(1,J), N, J)\n"),
            std::string::npos)
      << ftx;
  EXPECT_NE(ftx.find("!TXM$ PARALLEL (J) ON Y(*,J)\n      DO 20 J = 1, M\n"), std::string::npos) << ftx;
}

// The J loop on line 5 and its one statement on line 6, which calls a unit
// working on column J (or tries to).
struct CallCase {
  const char* name;
  const char* statement;  // the J loop's one statement
  const char* callee;
  bool parallel;
  const char* reason;  // of the J loop in every version ("#n": fixed type n); UTF-8
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

std::string program_of(const CallCase& c) {
  return std::string("      PROGRAM P\n"
                     "      PARAMETER (N = 100, M = 80)\n"
                     "      REAL X(N,M), Y(N,M), Z(M), W(N), S\n"
                     "      COMMON /WRK/ W, NCALL\n"
                     "      DO 10 J = 1, M\n"
                     "         ") +
         c.statement +
         "\n"
         "   10 CONTINUE\n"
         "      END\n\n" +
         c.callee;
}

const CallCase kCalls[] = {
    // What must keep the loop sequential.
    {"routine_without_body", "CALL EXTRN(X(1,J), N)", "", false, "нет тела процедуры EXTRN: P, строка 6"},
    {"output_in_the_callee", "CALL SHOW(X(1,J), N, J)",
     "      SUBROUTINE SHOW(C, N, J)\n      REAL C(N)\n      C(1) = 0.0\n      WRITE (*, *) J, C(N)\n      END\n", false,
     "#2"},
    {"output_two_levels_down", "CALL OUTER(X(1,J), N, J)",
     "      SUBROUTINE OUTER(C, N, J)\n      REAL C(N)\n      DO 10 I = 1, N\n         C(I) = C(I) - 1.0\n"
     "   10 CONTINUE\n      CALL SHOW2(C, N, J)\n      END\n"
     "      SUBROUTINE SHOW2(C, N, J)\n      REAL C(N)\n      PRINT *, 'COLUMN', J, C(N)\n      END\n",
     false, "#2"},
    {"stop_in_the_callee", "CALL HALT(X(1,J), N)",
     "      SUBROUTINE HALT(C, N)\n      REAL C(N)\n      DO 10 I = 1, N\n         C(I) = 1.0\n   10 CONTINUE\n"
     "      IF (N .LT. 0) STOP\n      END\n",
     false, "есть дополнительный выход из цикла"},
    {"counter_in_common", "CALL COUNT(X(1,J), N)",
     "      SUBROUTINE COUNT(C, N)\n      REAL C(N), W(100)\n      COMMON /WRK/ W, NCALL\n      NCALL = NCALL + 1\n"
     "      DO 10 I = 1, N\n         C(I) = REAL(NCALL)\n   10 CONTINUE\n      END\n",
     false, "есть OUTPUT NCALL()"},
    {"callee_writes_the_next_column", "CALL NEXTC(Y, N, M, J)",
     "      SUBROUTINE NEXTC(Y, N, M, J)\n      REAL Y(N,M)\n      DO 10 I = 1, N\n"
     "         Y(I,J+1) = Y(I,J+1) + 0.5*Y(I,J)\n   10 CONTINUE\n      END\n",
     false, "#8"},
    {"next_column_passed_as_an_expression", "CALL SETC(Y, N, M, J+1)",
     "      SUBROUTINE SETC(Y, N, M, J)\n      REAL Y(N,M)\n      DO 10 I = 1, N\n         Y(I,J) = 1.0\n"
     "   10 CONTINUE\n      END\n",
     false, "параметр 4 процедуры SETC в индексе, а фактический параметр - другой: P, строка 6"},
    {"constant_for_an_array_dummy", "CALL ADDC(X(1,J), 1.5, N)",
     "      SUBROUTINE ADDC(C, D, N)\n      REAL C(N), D(*)\n      DO 10 I = 1, N\n         C(I) = C(I) + D(1)\n"
     "   10 CONTINUE\n      END\n",
     false, "фактический параметр 2 процедуры ADDC - не переменная: P, строка 6"},
    {"callee_shifts_a_common_array", "CALL SHIFT(X(1,J), N)",
     "      SUBROUTINE SHIFT(C, N)\n      REAL C(N), W(100)\n      COMMON /WRK/ W, NCALL\n      DO 10 I = 1, N-1\n"
     "         W(I) = W(I+1)\n   10 CONTINUE\n      DO 20 I = 1, N\n         C(I) = W(I)\n   20 CONTINUE\n      END\n",
     false, "есть OUTPUT W"},
    {"array_element_for_a_scalar_dummy", "CALL PUT(X(1,J), N, Z(J))",
     "      SUBROUTINE PUT(C, N, S)\n      REAL C(N)\n      DO 10 I = 1, N\n         C(I) = S\n   10 CONTINUE\n"
     "      END\n",
     false, "фактический параметр 3 процедуры PUT - массив или его элемент: P, строка 6"},
    {"callee_writes_a_scalar_dummy", "CALL GETS(X(1,J), N, S)",
     "      SUBROUTINE GETS(C, N, S)\n      REAL C(N)\n      DO 10 I = 1, N\n         C(I) = 1.0\n   10 CONTINUE\n"
     "      S = C(1)\n      END\n",
     false, "процедура GETS меняет свой параметр 3: P, строка 6"},
    {"callee_indexes_by_its_own_j", "CALL CLASH(X, N, M)",
     "      SUBROUTINE CLASH(X, N, M)\n      REAL X(N,M)\n      INTEGER J\n      J = 3\n      DO 10 I = 1, N\n"
     "         X(I,J) = 1.0\n   10 CONTINUE\n      END\n",
     false, "в процедуре CLASH своя переменная J: P, строка 6"},
    {"two_calls_in_one_statement", "Z(J) = F(X(1,J), N) + G(X(1,J), N)",
     "      REAL FUNCTION F(C, N)\n      REAL C(N)\n      F = C(1)\n      END\n"
     "      REAL FUNCTION G(C, N)\n      REAL C(N)\n      C(2) = 1.0\n      G = C(2)\n      END\n",
     false, "второй вызов в операторе: процедура G: P, строка 6"},
    {"recursive_callee", "CALL REC(X(1,J), N, 3)",
     "      SUBROUTINE REC(C, N, K)\n      REAL C(N)\n      C(1) = REAL(K)\n      IF (K .GT. 1) CALL REC(C, N, K-1)\n"
     "      END\n",
     false, "рекурсивный вызов процедуры REC: P, строка 6 -> REC, строка 13"},
    // What must not.
    {"column_through_its_first_element", "CALL INIT(X(1,J), N, J)",
     "      SUBROUTINE INIT(C, N, J)\n      REAL C(N)\n      DO 10 I = 1, N\n         C(I) = REAL(I) + 0.01*REAL(J)\n"
     "   10 CONTINUE\n      END\n",
     true, ""},
    {"whole_array_and_its_column_index", "CALL COL(X, N, M, J)",
     "      SUBROUTINE COL(X, N, M, J)\n      REAL X(N,M)\n      DO 10 I = 1, N\n         X(I,J) = REAL(I+J)\n"
     "   10 CONTINUE\n      END\n",
     true, ""},
    {"constant_for_a_scalar_dummy_read", "CALL FILL(X(1,J), N, 2.0)",
     "      SUBROUTINE FILL(C, N, V)\n      REAL C(N)\n      DO 10 I = 1, N\n         C(I) = V\n   10 CONTINUE\n"
     "      END\n",
     true, ""},
};

class Calls : public ChainRun, public testing::WithParamInterface<CallCase> {};

TEST_P(Calls, TheCallingLoopIsJudgedByWhatTheCalleeDoes) {
  const CallCase& c = GetParam();
  ASSERT_TRUE(ts::write_file("p.for", program_of(c)));
  run({"./p.for"});
  const Rows par = parallel_at("p.for", 5);
  if (c.parallel) {
    EXPECT_EQ(par, (Rows{"1|!TXM$ PARALLEL (J) ON X(*,J)"})) << trace;
    return;
  }
  EXPECT_EQ(par, Rows{}) << trace;
  // Every version has the reason row, with the reason's own text.
  const std::string want = c.reason[0] == '#' ? c.reason : cp1251(c.reason);
  Rows expected;
  for (int v = 0; v < versions(); ++v) expected.push_back(std::to_string(v) + "|" + want);
  EXPECT_EQ(reasons_at("p.for", 5), expected) << trace;
  EXPECT_GT(versions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Calls, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<CallCase>& i) { return std::string(i.param.name); });

// FILL is called in the J loop and once more outside any loop: its loop
// never gets a PARALLEL directive in a version whose J loop has one, and
// where its copies differ a reason row names both calls.
TEST_F(ChainRun, AUnitCalledFromTwoPlacesOnceInsideAParallelNest) {
  run({"two_places.for"});
  EXPECT_EQ(parallel_at("two_places.for", 5),
            (Rows{"1|!TXM$ PARALLEL (J) ON X(*,J)", "5|!TXM$ PARALLEL (J) ON X(*,J)"}))
      << trace;
  EXPECT_EQ(parallel_at("two_places.for", 14),
            (Rows{"0|!TXM$ PARALLEL (I) ON C(I)", "2|!TXM$ PARALLEL (I) ON C(I)"}))
      << trace;
  EXPECT_EQ(rows("SELECT a.pver FROM pdir a JOIN pdir b ON a.pver = b.pver WHERE a.line = 5 AND b.line = 14 "
                 "AND a.T_dir LIKE '!TXM$ PARALLEL%' AND b.T_dir LIKE '!TXM$ PARALLEL%'"),
            Rows{});
  const Rows why = reasons_at("two_places.for", 14);
  EXPECT_NE(std::find(why.begin(), why.end(), "1|" + cp1251("разные директивы при вызовах: P, строка 6; P, строка 8")),
            why.end())
      << trace;
}

// REV is called in the J loop with columns and once outside with two
// arrays distributed apart, whose reversed read its sequential loop fetches
// by a REMOTE_ACCESS before its header. That directive runs in every call:
// no version runs the J loop in parallel with it, and where the J loop
// would have been parallel its reason row names the access.
TEST_F(ChainRun, AParallelNestNeverRunsARemoteAccessMadeForASequentialCallee) {
  run({"rev_two_places.for"});
  EXPECT_EQ(rows("SELECT a.pver FROM pdir a JOIN pdir b ON a.pver = b.pver WHERE a.line = 12 AND b.line = 21 "
                 "AND a.T_dir LIKE '!TXM$ PARALLEL%' AND b.T_dir LIKE '!TXM$ REMOTE_ACCESS%'"),
            Rows{});
  EXPECT_EQ(parallel_at("rev_two_places.for", 12), (Rows{"9|!TXM$ PARALLEL (J) ON X(*,J)", "13|!TXM$ PARALLEL (J) ON X(*,J)"}))
      << trace;
  const std::string why =
      cp1251("удаленный доступ вне директивы параллельного цикла к массиву D: REV, строка 21");
  EXPECT_EQ(rows(loop_place_sql() + "SELECT s.sch FROM loop_info i JOIN loop_info_type t ON t.id = i.type "
                 "JOIN loop_info_schemes s ON s.loop_info = i.id JOIN place ON place.loop = i.loop WHERE place.line = 12 "
                 "AND t.T_text = '" + why + "' ORDER BY s.sch"),
            (Rows{"1", "5"}))
      << trace;
  EXPECT_NE(trace.find("loop 12 stays sequential: its iterations would run a remote access\n"), std::string::npos);
}

// IF-block MAXLOC and MINLOC: the location goes with the value.
TEST_F(ChainRun, LocationReductionsWrittenAsIfBlocks) {
  run({"maxmin.for"});
  EXPECT_EQ(rows("SELECT pver || '|' || line || '|' || T_dir FROM pdir WHERE T_dir LIKE '%REDUCTION%' ORDER BY line"),
            (Rows{"0|10|!TXM$ PARALLEL (I) ON A(I),\n*TXM$* REDUCTION (MAXLOC(MX,IMX,1))",
                  "0|18|!TXM$ PARALLEL (I) ON A(I),\n*TXM$* REDUCTION (MINLOC(MN,IMN,1))"}))
      << trace;
}

// The reason rows of sequential nests: every loop of a nest gets the
// nest's row in every version where it runs sequentially (the heads of the
// nests on lines 11 and 24 had none before), and a call of a routine
// without a body says so.
TEST_F(ChainRun, EverySequentialNestHasItsReasonRowsPerVersion) {
  run({"seq_reasons.for"});
  const std::string out = cp1251("часть гнезда, есть OUTPUT GM()");
  const std::string call = cp1251("нет тела процедуры EXTRN: SEQR, строка 21");
  struct Row {
    int line;
    Rows reasons;
  };
  const Row table[] = {
      {11, {"0|" + out, "1|" + out, "2|" + out, "3|" + out}},
      {12, {"0|" + out, "1|" + out, "2|" + out, "3|" + out}},
      {20, {"0|" + call, "1|" + call, "2|" + call, "3|" + call}},
      {24, {"0|#2", "1|#2", "2|#2", "3|#2"}},
      {25, {"0|#2", "1|#2", "2|#2", "3|#2"}},
  };
  for (const Row& r : table) EXPECT_EQ(reasons_at("seq_reasons.for", r.line), r.reasons) << "line " << r.line;
  // No version holds two rows of one loop with one type.
  EXPECT_EQ(rows("SELECT s.sch, i.loop, t.T_text FROM loop_info i JOIN loop_info_type t ON t.id = i.type JOIN "
                 "loop_info_schemes s ON s.loop_info = i.id GROUP BY s.sch, i.loop, t.T_text HAVING count(*) > 1"),
            Rows{});
}

}  // namespace
