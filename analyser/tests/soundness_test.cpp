// Small programs with known answers through parse, Merrow and Sorvik: the
// rows that must block a loop, and the rows that must not appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "analyser/tests/fixture.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

// A case needs parse to make the project and Merrow to work on it before Sorvik can run. When
// either is absent the parameterized test is skipped instead of failing, so a run that reports
// skips has shown nothing about the rows.
bool front_end_present() {
  return std::filesystem::exists(txm::testsupport::bin_dir() + "/parse") &&
         std::filesystem::exists(txm::testsupport::bin_dir() + "/Merrow");
}

// "line|TYPE|VAR" of every row the analysis wrote (the user's rows left out).
std::vector<std::string> analysed_rows(const std::string& db) {
  // query returns each row as one string with its columns joined by '|', so the result compares
  // directly with the strings in Case. The inner joins replace ids by the loop's line and the
  // variable's name; a row whose loop or variable id matches nothing drops out here. The order by
  // id keeps failure messages in the order of the ids.
  return query(db,
               "SELECT l.line, d.T_type, v.T_ident FROM depends d JOIN loops l ON l.id = d.loop JOIN vars v ON "
               "v.id = d.var WHERE d.id NOT IN (SELECT depend_id FROM dep_user) ORDER BY d.id");
}

// One program and what the analysis must say about it. The two lists need not be complete: a row
// found in neither is ignored, so a case pins down only what it is about. The last two members
// have defaults, so a case without an index check can stop after absent.
struct Case {
  // Becomes the last part of the gtest name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  const char* source;
  std::vector<std::string> present;  // rows that must be written
  // Both lists may be empty, as in constant_passed_for_an_array. Such a case still requires that
  // all three tools end with status 0 and that the general table checks at the end of the test
  // hold.
  std::vector<std::string> absent;   // rows that must not be written
  // The index texts of the accesses a row of the form "line|TYPE|VAR" names.
  std::string row_of_indexes = "";
  // Compared as a whole list, so it must be free of duplicates and sorted by text, as indexes_of
  // returns it. It is ignored while row_of_indexes is empty. In indirect_index_widened the access
  // A(IDX(K)) must appear as ":" in the row of the outer loop, because K runs through its whole
  // range within one pass of that loop.
  std::vector<std::string> indexes = {};
};

std::vector<std::string> indexes_of(const std::string& db, const std::string& row) {
  // For "4|OUT|A" a is 1 and b is 5, which gives the pieces 4, OUT and A. The key needs both
  // separators, or the wrong pieces end up in the query. The line goes into the SQL as a bare
  // number, while type and name are quoted by sql_text.
  size_t a = row.find('|');
  size_t b = row.find('|', a + 1);
  // Goes from the dependence row through dep_usage to its accesses, and from each access through
  // indexes to the stored expression texts. DISTINCT folds accesses with the same text, so two
  // accesses written with ":" give one entry, and sorting by text keeps the result independent of
  // the order in which ids were given.
  return query(db, "SELECT DISTINCT e.T_text FROM depends d JOIN loops l ON l.id = d.loop JOIN vars v ON v.id = d.var "
                   "JOIN dep_usage u ON u.depend_id = d.id JOIN indexes x ON x.use = u.usage_id JOIN expressions e ON "
                   "e.id = x.expr WHERE l.line = " + row.substr(0, a) + " AND d.T_type = " +
                   txm::progdb::sql_text(row.substr(a + 1, b - a - 1)) + " AND v.T_ident = " +
                   txm::progdb::sql_text(row.substr(b + 1)) + " ORDER BY e.T_text");
}

// Many scalar cases are best read against a neighbour. set_on_both_branches_stays_private stores T
// on either path before A(I) = T, so PRIV is right; set_on_two_of_three_branches has a path with
// no store, where T still holds the value of an earlier iteration, so PRIV must not appear.
// last_value_used rules out PRIV because PRINT reads T after the loop, while
// temporary_stays_private first stores T = 0.0, which makes the loop's last value dead.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"recurrence",
       "      PROGRAM P\n"
       "      REAL A(10), S\n"
       "      S = 0.0\n"
       "      DO 10 I = 1, 10\n"
       "        S = 2.0*S + A(I)\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|S"},
       {"4|PRIV|S"}},
      {"prefix_sum",
       "      PROGRAM P\n"
       "      REAL A(10), B(10), S\n"
       "      S = 0.0\n"
       "      DO 10 I = 1, 10\n"
       "        S = S + A(I)\n"
       "        B(I) = S\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|S"},
       {"4|PRIV|S"}},
      {"read_before_set",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      T = 1.0\n"
       "      DO 10 I = 1, 10\n"
       "        A(I) = T\n"
       "        T = A(I) + 1.0\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|T"},
       {"4|PRIV|T"}},
      {"set_on_one_branch",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      T = 0.0\n"
       "      DO 10 I = 1, 10\n"
       "        IF (A(I) .GT. 0.0) THEN\n"
       "          T = A(I)\n"
       "        END IF\n"
       "        A(I) = T\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|T"},
       {"4|PRIV|T"}},
      {"set_on_both_branches_stays_private",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      DO 10 I = 1, 10\n"
       "        IF (A(I) .GT. 0.0) THEN\n"
       "          T = A(I)\n"
       "        ELSE\n"
       "          T = -A(I)\n"
       "        END IF\n"
       "        A(I) = T\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"3|OUT|T", "3|PRIV|T"},
       {}},
      {"set_on_two_of_three_branches",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      T = 0.0\n"
       "      DO 10 I = 1, 10\n"
       "        IF (A(I) .GT. 0.0) THEN\n"
       "          T = A(I)\n"
       "        ELSE IF (A(I) .LT. -1.0) THEN\n"
       "          A(I) = 0.0\n"
       "        ELSE\n"
       "          T = -A(I)\n"
       "        END IF\n"
       "        A(I) = T\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|T"},
       {"4|PRIV|T"}},
      {"set_by_logical_if",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      T = 0.0\n"
       "      DO 10 I = 1, 10\n"
       "        IF (A(I) .GT. 0.0) T = A(I)\n"
       "        A(I) = T\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|T"},
       {"4|PRIV|T"}},
      {"last_value_used",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      DO 10 I = 1, 10\n"
       "        T = A(I)\n"
       "        A(I) = T*T\n"
       "   10 CONTINUE\n"
       "      PRINT *, T\n"
       "      END\n",
       {"3|OUT|T"},
       {"3|PRIV|T"}},
      {"last_value_used_after_a_jump_out",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      DO 10 I = 1, 10\n"
       "        T = A(I)\n"
       "        IF (T .GT. 5.0) GOTO 20\n"
       "        A(I) = T\n"
       "   10 CONTINUE\n"
       "      STOP\n"
       "   20 PRINT *, T\n"
       "      END\n",
       {"3|OUT|T"},
       {"3|PRIV|T"}},
      {"last_value_read_in_the_next_pass_of_a_while_loop",
       "      PROGRAM P\n"
       "      REAL A(10), T\n"
       "      T = 0.0\n"
       "      K = 0\n"
       "      DO WHILE (K .LT. 3)\n"
       "        A(1) = T\n"
       "        DO 10 I = 1, 10\n"
       "          T = A(I)\n"
       "          A(I) = T + 1.0\n"
       "   10   CONTINUE\n"
       "        K = K + 1\n"
       "      END DO\n"
       "      END\n",
       {"7|OUT|T", "7|PRIV|I"},
       {"7|PRIV|T"}},
      {"common_counter_through_a_call",
       "      PROGRAM P\n"
       "      COMMON /CNT/ N\n"
       "      N = 0\n"
       "      DO 10 I = 1, 10\n"
       "        CALL BUMP\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE BUMP\n"
       "      COMMON /CNT/ N\n"
       "      N = N + 1\n"
       "      END\n",
       {"4|OUT|N"},
       {"4|PRIV|N"}},
      {"temporary_stays_private",
       "      PROGRAM P\n"
       "      REAL A(10), B(10), T\n"
       "      DO 10 I = 1, 10\n"
       "        T = A(I)*2.0\n"
       "        B(I) = T + 1.0\n"
       "   10 CONTINUE\n"
       "      T = 0.0\n"
       "      PRINT *, T, B(1)\n"
       "      END\n",
       {"3|OUT|T", "3|PRIV|T", "3|PRIV|I"},
       {}},
      {"independent_arrays_stay_free",
       "      PROGRAM P\n"
       "      REAL A(10), B(10), C(10)\n"
       "      DO 10 I = 1, 10\n"
       "        A(I) = B(I) + C(I)\n"
       "   10 CONTINUE\n"
       "      END\n",
       {},
       {"3|FLOW|A", "3|REG|A", "3|OUT|A", "3|FLOW|B", "3|FLOW|C"}},
      {"index_of_a_variable_written_in_the_loop",
       "      PROGRAM P\n"
       "      REAL A(20)\n"
       "      K = 10\n"
       "      DO 10 I = 1, 10\n"
       "        K = K - 1\n"
       "        A(I+K) = A(I+K) + 1.0\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|FLOW|A", "4|ANTI|A", "4|REG|A"},
       {}},
      {"two_writes_through_a_written_index",
       "      PROGRAM P\n"
       "      REAL A(20)\n"
       "      K = 10\n"
       "      DO 10 I = 1, 10\n"
       "        K = K - 1\n"
       "        A(I+K) = 1.0\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|A"},
       {}},
      {"index_of_a_common_variable_a_call_changes",
       "      PROGRAM P\n"
       "      REAL A(20)\n"
       "      COMMON /C/ N\n"
       "      N = 5\n"
       "      DO 10 I = 1, 10\n"
       "        A(I+N) = A(I+N) + 1.0\n"
       "        CALL BUMP\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE BUMP\n"
       "      COMMON /C/ M\n"
       "      M = M + 1\n"
       "      END\n",
       {"5|FLOW|A", "5|REG|A"},
       {}},
      {"equivalence_overlap",
       "      PROGRAM P\n"
       "      REAL A(10), B(10)\n"
       "      EQUIVALENCE (A(1), B(1))\n"
       "      DO 10 I = 2, 10\n"
       "        A(I) = B(I-1)\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|FLOW|A", "4|REG|A"},
       {}},
      {"equivalence_at_an_offset",
       "      PROGRAM P\n"
       "      REAL A(10), B(10)\n"
       "      EQUIVALENCE (A(1), B(2))\n"
       "      DO 10 I = 1, 9\n"
       "        A(I) = B(I)\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|FLOW|A", "4|REG|A"},
       {}},
      {"common_names_at_other_places",
       "      PROGRAM P\n"
       "      COMMON /W/ A(10), B(10)\n"
       "      DO 10 I = 1, 9\n"
       "        A(I) = 1.0\n"
       "        CALL GET(I)\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE GET(I)\n"
       "      COMMON /W/ B(10), A(10)\n"
       "      Z = B(I+1)\n"
       "      END\n",
       {"3|FLOW|A", "3|REG|A"},
       {}},
      {"common_of_two_layouts_at_a_known_distance",
       "      PROGRAM P\n"
       "      COMMON /W/ A(10)\n"
       "      DO 10 I = 1, 5\n"
       "        A(I) = 1.0\n"
       "        CALL GET(I)\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE GET(I)\n"
       "      COMMON /W/ X(5), Y(5)\n"
       "      X(I) = Y(I) + 1.0\n"
       "      END\n",
       {"3|FLOW|A"},               // Y(I) is A(I+5)
       {"3|OUT|A", "3|OUT|X"}},    // X(I) is A(I): one element per iteration
      {"common_of_two_layouts",
       "      PROGRAM P\n"
       "      COMMON /W/ A(10)\n"
       "      DO 10 I = 2, 10\n"
       "        A(I) = 1.0\n"
       "        CALL GET(I)\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE GET(I)\n"
       "      COMMON /W/ X(5), Y(5)\n"
       "      Z = Y(1)\n"
       "      END\n",
       {"3|FLOW|A", "3|REG|A"},
       {}},
      {"nested_temporary",
       "      PROGRAM P\n"
       "      REAL A(10,10), B(10), T\n"
       "      DO 10 I = 1, 10\n"
       "        T = 0.0\n"
       "        DO 20 J = 1, 10\n"
       "          T = T + A(I,J)\n"
       "   20   CONTINUE\n"
       "        B(I) = T\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"3|PRIV|T", "3|PRIV|J", "3|PRIV|I"},
       {"5|PRIV|T"}},
      {"callee_temporary",
       "      PROGRAM P\n"
       "      REAL A(10)\n"
       "      DO 10 I = 1, 10\n"
       "        CALL TWICE(A, I)\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE TWICE(X, K)\n"
       "      REAL X(10)\n"
       "      T = X(K)\n"
       "      X(K) = T + T\n"
       "      END\n",
       {"3|PRIV|T"},
       {"3|PRIV|K"}},
      {"element_passed_for_an_array",
       "      PROGRAM P\n"
       "      REAL A(100)\n"
       "      DO 10 J = 1, 90\n"
       "        CALL SUB(A(J))\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE SUB(X)\n"
       "      REAL X(3)\n"
       "      DO 20 I = 1, 3\n"
       "        X(I) = 1.0\n"
       "   20 CONTINUE\n"
       "      END\n",
       {"3|OUT|A"},
       {}},
      {"scalar_passed_for_an_array",
       "      PROGRAM P\n"
       "      REAL Z\n"
       "      DO 10 I = 1, 10\n"
       "        CALL DUP(Z)\n"
       "        W = Z\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE DUP(Y)\n"
       "      REAL Y(10)\n"
       "      Y(1) = 0.0\n"
       "      END\n",
       {"3|OUT|Z"},
       {}},
      {"constant_passed_for_an_array",
       "      PROGRAM P\n"
       "      DO 10 I = 1, 10\n"
       "        CALL DUP(1.0)\n"
       "   10 CONTINUE\n"
       "      END\n"
       "      SUBROUTINE DUP(Y)\n"
       "      REAL Y(10)\n"
       "      Y(1) = 0.0\n"
       "      END\n",
       {},
       {}},
      {"one_trip_child_substituted",
       "      PROGRAM P\n"
       "      REAL A(40)\n"
       "      DO 10 I = 1, 10\n"
       "        DO 20 K = 5, 5\n"
       "          A(I+2*K) = A(I+2*K+1)\n"
       "   20   CONTINUE\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"3|FLOW|A", "3|REG|A"},
       {}},
      {"indirect_index_widened",
       "      PROGRAM P\n"
       "      REAL A(10)\n"
       "      INTEGER IDX(10)\n"
       "      DO 10 I = 1, 10\n"
       "        DO 20 K = 1, 10\n"
       "          A(IDX(K)) = A(IDX(K)) + 1.0\n"
       "   20   CONTINUE\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|A", "5|OUT|A"},
       {},
       "4|OUT|A", {":"}},
      {"histogram_through_an_index_array",
       "      PROGRAM P\n"
       "      REAL B(10)\n"
       "      INTEGER IDX(100)\n"
       "      DO 5 I = 1, 100\n"
       "        IDX(I) = MOD(I, 10) + 1\n"
       "    5 CONTINUE\n"
       "      DO 10 I = 1, 100\n"
       "        B(IDX(I)) = B(IDX(I)) + 1.0\n"
       "   10 CONTINUE\n"
       "      PRINT *, B\n"
       "      END\n",
       {"7|OUT|B", "7|FLOW|B", "7|ANTI|B", "7|REG|B"},
       {"4|OUT|IDX", "4|FLOW|IDX", "7|FLOW|IDX"}},
      {"store_through_an_index_array",
       "      PROGRAM P\n"
       "      REAL B(10)\n"
       "      INTEGER IDX(100)\n"
       "      DO 10 I = 1, 100\n"
       "        B(IDX(I)) = 0.0\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"4|OUT|B"},
       {"4|FLOW|B", "4|FLOW|IDX", "4|OUT|IDX"}},
      {"histogram_through_a_function",
       "      PROGRAM P\n"
       "      REAL B(10)\n"
       "      DO 10 I = 1, 100\n"
       "        B(MOD(I, 10) + 1) = B(MOD(I, 10) + 1) + 1.0\n"
       "   10 CONTINUE\n"
       "      END\n",
       {"3|OUT|B", "3|FLOW|B", "3|ANTI|B", "3|REG|B"},
       {}},
  };
  // The last cases turn on repeated index values: MOD(I, 10) + 1 is 2 for both I = 1 and I = 11,
  // so two iterations update B(2). The histograms read and write B and want all four kinds of row,
  // whereas store_through_an_index_array only writes it, which leaves OUT and rules out FLOW. The
  // loop that fills IDX stores a different element in each iteration, so it must show neither.
  return table;
}

// The parameter is a position in cases(), which says little when gtest prints it; this is why the
// messages below carry c.name.
class SorvikSoundness : public ::testing::TestWithParam<size_t> {};

TEST_P(SorvikSoundness, BlockingRows) {
  if (!front_end_present()) GTEST_SKIP() << "no front end";
  const Case& c = cases()[GetParam()];
  // The file names below are relative and the same for every case, so each case has to work in a
  // directory of its own. Otherwise it could meet the p.proj or p.db of another case.
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    // The inner block closes the stream, so the source is fully written before parse opens it.
    std::ofstream src("p.for");
    src << c.source;
  }
  // Each step works on what the one before it left: parse turns p.for into p.proj, Merrow works on
  // that project, and run_sorvik takes the base name, after which the rows are read from p.db.
  // ASSERT stops at the first tool that fails, since later checks would only report the
  // consequences.
  ASSERT_EQ(txm::testsupport::run_program("parse", {"-lgstd", "-a", "p.proj", "p.for"}).status, 0) << c.name;
  ASSERT_EQ(txm::testsupport::run_program("Merrow", {"p.proj"}).status, 0) << c.name;
  RunResult r = run_sorvik("p");
  ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out;
  std::vector<std::string> rows = analysed_rows("p.db");
  std::string all;
  // Joined into one string so that a failed expectation shows the rows that were written instead.
  for (const std::string& s : rows) all += s + " ";
  // EXPECT lets the loop go on, so one run reports every missing row of the case.
  for (const std::string& want : c.present)
    EXPECT_NE(std::find(rows.begin(), rows.end(), want), rows.end()) << c.name << ": no " << want << " in " << all;
  // A row counts as absent as soon as its exact text is not found, so an entry with a wrong line
  // number passes without testing anything. Recount these lines whenever the source of a case
  // changes.
  for (const std::string& bad : c.absent)
    EXPECT_EQ(std::find(rows.begin(), rows.end(), bad), rows.end()) << c.name << ": " << bad << " in " << all;
  if (!c.row_of_indexes.empty()) {
    // An empty result fails here too when texts are expected, so a missing dependence row or
    // missing access links cannot pass unnoticed.
    EXPECT_EQ(indexes_of("p.db", c.row_of_indexes), c.indexes) << c.name;
  }
  // Every access row fits its variable, and its indexes name stored expressions.
  EXPECT_EQ(query("p.db", "SELECT count(*) FROM usage u JOIN vars v ON v.id = u.var JOIN indexes x ON x.use = u.id "
                          "WHERE x.ind > v.dims OR x.ind < 1"),
            std::vector<std::string>{"0"})
      << c.name;
  // A null expr would not be counted, because NOT IN yields null for it; only ids that point to no
  // expression are.
  EXPECT_EQ(query("p.db", "SELECT count(*) FROM indexes WHERE expr NOT IN (SELECT id FROM expressions)"),
            std::vector<std::string>{"0"})
      << c.name;
  // The inner joins in indexes_of silently drop a link to an access that does not exist, so such
  // links are counted here.
  EXPECT_EQ(query("p.db", "SELECT count(*) FROM dep_usage WHERE usage_id NOT IN (SELECT id FROM usage)"),
            std::vector<std::string>{"0"})
      << c.name;
  // One row per dependence, however many call paths reach the loop.
  EXPECT_EQ(query("p.db", "SELECT count(*) FROM (SELECT count(*) AS n FROM depends WHERE T_type IN ('FLOW', 'ANTI', "
                          "'REG', 'OUT', 'PRIV') GROUP BY loop, T_type, var) WHERE n > 1"),
            std::vector<std::string>{"0"})
      << c.name;
  // In its default journal mode SQLite keeps this file beside the database during a write
  // transaction and deletes it on commit. One left behind means that the run ended inside a
  // transaction.
  EXPECT_FALSE(std::filesystem::exists("p.db-journal")) << c.name;
}

// Range leaves out its upper end, so the parameters are 0 to size - 1. The name function turns
// them into names such as Fixtures/SorvikSoundness.BlockingRows/recurrence, which stay valid for a
// filter when cases are reordered.
INSTANTIATE_TEST_SUITE_P(Fixtures, SorvikSoundness, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(cases()[i.param].name); });

}  // namespace
