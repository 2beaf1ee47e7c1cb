// Programs whose loops share line numbers, through the whole chain (parse,
// Merrow, Sorvik, TXM_xp, Tolvane): every directive, reason and predicted
// time lands on its own loop's file and line.
#include <gtest/gtest.h>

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

const std::string& kLoopPlace = txm::expert::schemes::tests::loop_place_sql();

struct Case {
  const char* name;
  std::vector<std::string> sources;
  // Per version, file and line, the PARALLEL rows (the text's first line).
  Rows parallel;
  // Per version the file and line of every loop with a parperf row.
  Rows timed;
  // Per version the file and line of every loop with a reason row.
  Rows reasons;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using Chain = txm::expert::schemes::tests::ProgramChain<Case>;

TEST_P(Chain, EveryDirectiveStandsOnItsOwnLoopsFileAndLine) {
  const Case& c = GetParam();
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT p.pver, f.T_filename, p.line, "
                 "substr(p.T_dir, 7, CASE instr(p.T_dir, char(10)) WHEN 0 THEN 999 ELSE instr(p.T_dir, char(10)) - 7 END) "
                 "FROM pdir p JOIN files f ON f.id = p.file WHERE p.T_dir LIKE '!TXM$ PARALLEL%' "
                 "ORDER BY p.pver, f.T_filename, p.line"),
            c.parallel)
      << trace;
  // No header holds two PARALLEL directives in one version.
  EXPECT_EQ(rows("SELECT pver, file, line FROM pdir WHERE T_dir LIKE '!TXM$ PARALLEL%' "
                 "GROUP BY pver, file, line HAVING count(*) > 1"),
            Rows{});
  // A PARALLEL directive goes before a loop's header: its file, line and
  // operator are that loop's.
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT p.pver, p.file, p.line, p.oper FROM pdir p WHERE p.T_dir LIKE '!TXM$ PARALLEL%' AND NOT EXISTS "
                 "(SELECT 1 FROM place WHERE place.file = p.file AND place.line = p.line AND place.oper = p.oper)"),
            Rows{});
  // Every row stands in the file of its operator's unit, on its line.
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT p.pver, p.file, p.line, p.oper FROM pdir p JOIN operators o ON o.id = p.oper "
                 "JOIN place ON place.loop = o.loop WHERE place.file <> p.file OR o.line <> p.line"),
            Rows{});
}

TEST_P(Chain, PredictedTimesAndReasonsNameTheirOwnLoops) {
  const Case& c = GetParam();
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT DISTINCT t.pver, place.name, place.line FROM parperf t JOIN place ON place.loop = t.loop "
                 "ORDER BY t.pver, place.name, place.line"),
            c.timed)
      << trace;
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT DISTINCT s.sch, place.name, place.line FROM loop_info i JOIN loop_info_schemes s "
                 "ON s.loop_info = i.id JOIN place ON place.loop = i.loop ORDER BY s.sch, place.name, place.line"),
            c.reasons)
      << trace;
  EXPECT_EQ(rows("SELECT count(*) FROM parperf WHERE loop NOT IN (SELECT id FROM loops)"), Rows{"0"});
  EXPECT_EQ(rows("SELECT count(*) FROM loop_info WHERE loop NOT IN (SELECT id FROM loops)"), Rows{"0"});
}

const Case kCases[] = {
    // Two units in two files, a loop of each on line 8: the recurrence and
    // the independent loop of the called unit.
    {"two_files",
     {"recur_main.for", "recur_par.for"},
     {"0|recur_main.for|8|PARALLEL (I) ON U(I),", "0|recur_par.for|8|PARALLEL (I) ON U(I)"},
     {"0|recur_main.for|1", "0|recur_main.for|8", "0|recur_par.for|8", "1|recur_main.for|1", "1|recur_main.for|8",
      "1|recur_par.for|8"},
     {"1|recur_main.for|8", "1|recur_par.for|8"}},
    // Two units in one file, their loops on lines of their own.
    {"one_file",
     {"one_file.for"},
     {"0|one_file.for|7|PARALLEL (I) ON U(I),", "0|one_file.for|18|PARALLEL (I) ON U(I)"},
     {"0|one_file.for|1", "0|one_file.for|7", "0|one_file.for|18", "1|one_file.for|1", "1|one_file.for|7",
      "1|one_file.for|18"},
     {"1|one_file.for|7", "1|one_file.for|18"}},
    // The called unit's loop on the line of the caller's loop that calls it;
    // each call works on its own column, so the caller's loop is parallel
    // where the columns are distributed.
    {"call_on_the_callers_line",
     {"rows_main.for", "rows_col.for"},
     {"1|rows_main.for|8|PARALLEL (J) ON U(*,J)"},
     {"0|rows_col.for|8", "0|rows_main.for|1", "0|rows_main.for|8", "1|rows_main.for|1", "1|rows_main.for|8",
      "2|rows_col.for|8", "2|rows_main.for|1", "2|rows_main.for|8", "3|rows_col.for|8", "3|rows_main.for|1",
      "3|rows_main.for|8"},
     {"0|rows_col.for|8", "0|rows_main.for|8", "1|rows_col.for|8", "2|rows_col.for|8", "2|rows_main.for|8",
      "3|rows_col.for|8", "3|rows_main.for|8"}},
    // A nest whose inner loop shares its line with another file's outer loop.
    {"inner_on_an_outer_line",
     {"nest_main.for", "nest_sm.for"},
     {"0|nest_main.for|7|PARALLEL (J,I) ON U(I,J)", "1|nest_main.for|7|PARALLEL (J,I) ON U(I,J)",
      "2|nest_main.for|7|PARALLEL (J,I) ON U(I,J)"},
     {"0|nest_main.for|1", "0|nest_main.for|7", "0|nest_sm.for|8", "1|nest_main.for|1", "1|nest_main.for|7",
      "1|nest_sm.for|8", "2|nest_main.for|1", "2|nest_main.for|7", "2|nest_sm.for|8", "3|nest_main.for|1",
      "3|nest_main.for|7", "3|nest_sm.for|8"},
     {"0|nest_sm.for|8", "0|nest_sm.for|9", "1|nest_main.for|8", "1|nest_sm.for|8", "1|nest_sm.for|9",
      "2|nest_main.for|7", "2|nest_sm.for|8", "2|nest_sm.for|9", "3|nest_main.for|7", "3|nest_main.for|8",
      "3|nest_sm.for|8", "3|nest_sm.for|9"}},
    // A unit called twice alike: its loop's one directive, written once.
    {"called_twice_alike",
     {"alike_main.for", "recur_par.for"},
     {"0|alike_main.for|9|PARALLEL (I) ON U(I),", "0|recur_par.for|8|PARALLEL (I) ON U(I)"},
     {"0|alike_main.for|1", "0|alike_main.for|9", "0|recur_par.for|8", "1|alike_main.for|1", "1|alike_main.for|9",
      "1|recur_par.for|8"},
     {"1|alike_main.for|9", "1|recur_par.for|8"}},
    // A unit called from two places with different verdicts in versions 1
    // and 2: its loop gets no PARALLEL directive there; in version 0 both
    // copies are parallel alike and share one.
    {"called_twice",
     {"twice_main.for", "twice_sub.for"},
     {"0|twice_main.for|4|PARALLEL (I) ON C(I)", "0|twice_main.for|7|PARALLEL (I) ON A(I)",
      "0|twice_sub.for|4|PARALLEL (I) ON X(I)", "2|twice_main.for|4|PARALLEL (I) ON C(I)",
      "2|twice_main.for|7|PARALLEL (I) ON A(I)"},
     {"0|twice_main.for|1", "0|twice_main.for|4", "0|twice_main.for|7", "0|twice_sub.for|4", "1|twice_main.for|1",
      "1|twice_main.for|4", "1|twice_main.for|7", "1|twice_sub.for|4", "2|twice_main.for|1", "2|twice_main.for|4",
      "2|twice_main.for|7", "2|twice_sub.for|4", "3|twice_main.for|1", "3|twice_main.for|4", "3|twice_main.for|7",
      "3|twice_sub.for|4"},
     {"1|twice_main.for|4", "1|twice_main.for|7", "1|twice_sub.for|4", "2|twice_sub.for|4", "3|twice_main.for|4",
      "3|twice_main.for|7", "3|twice_sub.for|4"}},
};

INSTANTIATE_TEST_SUITE_P(Collisions, Chain, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

class TwoFiles : public Chain {};

// The generator puts each unit's directive right above its own DO line.
TEST_P(TwoFiles, GeneratedSourcesHoldEachDirectiveAboveItsOwnLoop) {
  ts::RunResult g = ts::run_program("Tolvane", {"p.db", "txm_xp_0"});
  ASSERT_EQ(g.status, 0) << g.out;
  const std::string par = ts::read_file("recur_par_0.ftx"), main = ts::read_file("recur_main_0.ftx");
  EXPECT_NE(par.find("!TXM$ PARALLEL (I) ON U(I)\n      DO 20 I=1,N\n"), std::string::npos) << par;
  EXPECT_NE(main.find("!TXM$ PARALLEL (I) ON U(I),\n*TXM$* ACROSS (U(1:0))\n      DO 10 I=2,N\n"), std::string::npos)
      << main;
  EXPECT_EQ(main.find("!TXM$ PARALLEL (I) ON U(I)\n"), std::string::npos) << main;
}

// Each loop's reason rows and times by its own id: the called unit's loop
// is the second one on line 8.
TEST_P(TwoFiles, TimesOfBothLoopsOnLineEight) {
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT place.name, count(*) FROM parperf t JOIN place ON place.loop = t.loop "
                 "WHERE place.line = 8 GROUP BY place.name ORDER BY place.name"),
            (Rows{"recur_main.for|2", "recur_par.for|2"}))
      << trace;
}

INSTANTIATE_TEST_SUITE_P(Issue, TwoFiles, testing::Values(kCases[0]),
                         [](const testing::TestParamInfo<Case>&) { return std::string("recurrence_and_par"); });

class CalledTwice : public Chain {};

// The loop's copies differ in versions 1 and 2: a reason row names both
// calls there, on the loop's own id.
TEST_P(CalledTwice, TheLoopStaysSequentialWithAReasonNamingTheCalls) {
  const std::string text = cp1251("разные директивы при вызовах: MAIN, строка 10; MAIN, строка 11");
  EXPECT_EQ(rows(kLoopPlace +
                 "SELECT s.sch, place.name, place.line FROM loop_info i JOIN loop_info_type t ON t.id = i.type "
                 "JOIN loop_info_schemes s ON s.loop_info = i.id JOIN place ON place.loop = i.loop WHERE t.T_text = '" +
                 text + "' ORDER BY s.sch"),
            (Rows{"1|twice_sub.for|4", "2|twice_sub.for|4"}))
      << trace;
  EXPECT_NE(trace.find("copies of loop 5 get different directives in version 1\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Issue, CalledTwice, testing::Values(kCases[5]),
                         [](const testing::TestParamInfo<Case>&) { return std::string("two_calls"); });

}  // namespace
