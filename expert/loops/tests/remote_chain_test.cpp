// Parallel loops that read elements their processor does not hold, through
// the whole chain (parse, Merrow, Sorvik, TXM_xp, Tolvane): the remote
// access joins the loop's directive, in the names of the loop's own unit,
// and the written sources still compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace {

namespace ts = txm::testsupport;
using Rows = std::vector<std::string>;

struct Case {
  const char* name;
  std::vector<std::string> sources;
  // The loop whose reads are fetched: its file, header line, the array as
  // the versions distribute it and as the loop's unit names it (none: no
  // read to fetch).
  const char* file;
  int line;
  const char* array;
  const char* named;
  // Every PARALLEL row: version, file, line, text (line ends as "\n").
  Rows parallel;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using RemoteChain = txm::expert::schemes::tests::ProgramChain<Case>;

const std::string kParallelRows =
    "SELECT p.pver, f.T_filename, p.line, replace(p.T_dir, char(10), '\\n') FROM pdir p JOIN files f "
    "ON f.id = p.file WHERE p.T_dir LIKE '!TXM$ PARALLEL%' ORDER BY p.pver, f.T_filename, p.line";

TEST_P(RemoteChain, ParallelLoopsFetchWhatTheyDoNotHold) {
  const Case& c = GetParam();
  EXPECT_EQ(rows(kParallelRows), c.parallel) << trace;
  EXPECT_NE(trace.find("reads of parallel loops served in version 0: "), std::string::npos) << trace;
  if (!c.named) return;
  // Every version that runs the loop in parallel fetches the array's reads,
  // or leaves the array undistributed.
  const std::string place = "FROM pdir p JOIN files f ON f.id = p.file WHERE f.T_filename = '" + std::string(c.file) +
                            "' AND p.line = " + std::to_string(c.line) + " AND p.T_dir LIKE '!TXM$ PARALLEL%'";
  for (const std::string& pver : rows("SELECT p.pver " + place)) {
    const Rows text = rows("SELECT p.T_dir " + place + " AND p.pver = " + pver);
    const Rows mapping = rows("SELECT count(*) FROM pdir WHERE pver = " + pver + " AND (T_dir LIKE '%:: " + c.array +
                              "' OR T_dir LIKE '!TXM$ ALIGN " + c.array + "(%')");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_TRUE(mapping == Rows{"0"} || text[0].find(std::string("REMOTE_ACCESS (") + c.named + "(") != std::string::npos)
        << "version " << pver << ": " << text[0];
  }
}

TEST_P(RemoteChain, EveryParallelDirectiveMapsOnAnArrayOfItsNest) {
  // The arrays used in the loop's nest, its unit's names.
  const std::string nest_names =
      "WITH RECURSIVE up(loop, cur) AS (SELECT id, id FROM loops UNION ALL SELECT up.loop, t.parent FROM up "
      "JOIN looptree t ON t.self = up.cur WHERE t.parent IS NOT NULL), "
      "head(loop) AS (SELECT l.id FROM loops l JOIN up ON up.loop = l.id JOIN routines r ON r.root = up.cur "
      "WHERE r.file = %FILE% AND l.line = %LINE% AND EXISTS (SELECT 1 FROM looptree t WHERE t.self = l.id AND "
      "t.parent IS NOT NULL)), "
      "nest(loop) AS (SELECT loop FROM head UNION SELECT t.self FROM looptree t JOIN nest ON t.parent = nest.loop) "
      "SELECT DISTINCT upper(v.T_ident) FROM usage u JOIN vars v ON v.id = u.var JOIN operators o ON o.id = u.oper "
      "WHERE o.loop IN (SELECT loop FROM nest)";
  const std::regex on(R"(\bON\s+([A-Za-z_][A-Za-z0-9_]*)\s*\()");
  for (const std::string& row : rows("SELECT file || '|' || line || '|' || T_dir FROM pdir WHERE T_dir LIKE "
                                     "'!TXM$ PARALLEL%'")) {
    const size_t a = row.find('|'), b = row.find('|', a + 1);
    std::smatch m;
    const std::string text = row.substr(b + 1);
    ASSERT_TRUE(std::regex_search(text, m, on)) << text;
    std::string sql = std::regex_replace(nest_names, std::regex("%FILE%"), row.substr(0, a));
    sql = std::regex_replace(sql, std::regex("%LINE%"), row.substr(a + 1, b - a - 1));
    const Rows names = rows(sql);
    EXPECT_NE(std::find(names.begin(), names.end(), m[1].str()), names.end()) << row;
  }
}

TEST_P(RemoteChain, WrittenSourcesHoldTheDirectivesAndCompile) {
  const std::string gfortran = ts::find_on_path("gfortran");
  for (const std::string& line : rows("SELECT id || ' ' || T_ident FROM pvers ORDER BY id")) {
    const std::string id = line.substr(0, line.find(' ')), name = line.substr(line.find(' ') + 1);
    if (rows("SELECT count(*) FROM pdir WHERE pver = " + id) == Rows{"0"}) continue;  // nothing to write
    ts::RunResult t = ts::run_program("Tolvane", {"p.db", name}, txm::expert::schemes::tests::merged_output());
    ASSERT_EQ(t.status, 0) << t.out;
    for (const std::string& src : GetParam().sources) {
      const std::string ftx = std::filesystem::path(src).stem().string() + "_" + id + ".ftx";
      ASSERT_TRUE(std::filesystem::exists(ftx)) << ftx;
      const std::string text = ts::read_file(ftx);
      for (const std::string& d : rows("SELECT p.T_dir FROM pdir p JOIN files f ON f.id = p.file WHERE p.pver = " +
                                       id + " AND f.T_filename = '" + src + "' AND p.T_dir LIKE '%REMOTE_ACCESS%'"))
        EXPECT_NE(text.find(d + "\n"), std::string::npos) << ftx << "\n" << d << "\n" << text;
      if (gfortran.empty()) continue;  // the syntax check needs the compiler
      ts::RunResult c = ts::run_program(gfortran, {"-fsyntax-only", "-x", "f77", ftx});
      EXPECT_EQ(c.status, 0) << ftx << "\n" << c.out << c.err;
    }
  }
}

const Case kCases[] = {
    // A(I) = B(N+1-I): the reversed read is fetched where B is distributed.
    {"reversed_read",
     {"rev_read.for"},
     "rev_read.for",
     9,
     "B",
     "B",
     {"0|rev_read.for|6|!TXM$ PARALLEL (I) ON B(I)", "0|rev_read.for|9|!TXM$ PARALLEL (I) ON A(I),REMOTE_ACCESS (B(N+1-I))",
      "1|rev_read.for|6|!TXM$ PARALLEL (I) ON B(I)", "2|rev_read.for|9|!TXM$ PARALLEL (I) ON A(I)"}},
    // A(I) = B(I-1) + B(I+1) with A and B distributed apart: no shadow edge
    // of B serves A's iterations; the two reads fetch B as one access.
    {"stencil_apart",
     {"stencil_apart.for"},
     "stencil_apart.for",
     9,
     "B",
     "B",
     {"0|stencil_apart.for|6|!TXM$ PARALLEL (I) ON B(I)",
      "0|stencil_apart.for|9|!TXM$ PARALLEL (I) ON A(I),REMOTE_ACCESS (B(:))",
      "1|stencil_apart.for|6|!TXM$ PARALLEL (I) ON B(I)", "2|stencil_apart.for|9|!TXM$ PARALLEL (I) ON A(I)"}},
    // A called unit's parallel loop: its directive in its own file, with its
    // dummies and its own K, not the caller's A, B and 100.
    {"called_unit",
     {"rv_main.for", "rv_sub.for"},
     "rv_sub.for",
     4,
     "B",
     "Y",
     {"0|rv_main.for|4|!TXM$ PARALLEL (I) ON A(I)", "0|rv_sub.for|4|!TXM$ PARALLEL (I) ON X(I),REMOTE_ACCESS (Y(K+1-I))"}},
    // The same with A written only through RV's dummy: the loop maps on X
    // where A is distributed, and where it is not it stays sequential (it
    // would write a replicated array in parts).
    {"called_unit_writing_only_through_its_dummy",
     {"rv_only_dummy.for", "rv_sub.for"},
     "rv_sub.for",
     4,
     "B",
     "Y",
     {"0|rv_only_dummy.for|4|!TXM$ PARALLEL (I) ON B(I)",
      "0|rv_sub.for|4|!TXM$ PARALLEL (I) ON X(I),REMOTE_ACCESS (Y(K+1-I))",
      "1|rv_only_dummy.for|4|!TXM$ PARALLEL (I) ON B(I)", "2|rv_sub.for|4|!TXM$ PARALLEL (I) ON X(I)"}},
    // A small array and the loop's array passed to one dummy: the loop over
    // X maps on X, not on DUM. Where both are distributed VR's loop maps on
    // its dummy in both calls.
    {"one_dummy_two_arrays",
     {"ep_shape.for"},
     "ep_shape.for",
     7,
     "X",
     nullptr,
     {"0|ep_shape.for|7|!TXM$ PARALLEL (I) ON X(I)", "0|ep_shape.for|17|!TXM$ PARALLEL (I) ON V(I)",
      "2|ep_shape.for|7|!TXM$ PARALLEL (I) ON X(I)"}},
    // X(I) = DUM(I+1) with X and DUM distributed apart: the dummy that
    // inherits from both joins them by its alignment arcs, but no shadow
    // edge of DUM lies next to X(I).
    {"distributed_apart",
     {"apart_shift.for"},
     "apart_shift.for",
     11,
     "DUM",
     "DUM",
     {"0|apart_shift.for|8|!TXM$ PARALLEL (I) ON X(I)",
      "0|apart_shift.for|11|!TXM$ PARALLEL (I) ON X(I),REMOTE_ACCESS (DUM(I+1))",
      "0|apart_shift.for|20|!TXM$ PARALLEL (I) ON V(I)", "2|apart_shift.for|8|!TXM$ PARALLEL (I) ON X(I)",
      "2|apart_shift.for|11|!TXM$ PARALLEL (I) ON X(I)"}},
    // The J loop calls COL(X, Y, N, M, J, K), which reads Y(I,K): COL's K
    // is the caller's K there. The loop sets K first: Y is fetched whole.
    {"callee_index_set_in_the_loop",
     {"callee_index_set.for"},
     "callee_index_set.for",
     13,
     "Y",
     "Y",
     {"0|callee_index_set.for|5|!TXM$ PARALLEL (J,I) ON Y(I,J)", "0|callee_index_set.for|9|!TXM$ PARALLEL (J,I) ON X(I,J)",
      "0|callee_index_set.for|21|!TXM$ PARALLEL (I) ON X(I,J),REMOTE_ACCESS (Y(I,K))",
      "1|callee_index_set.for|5|!TXM$ PARALLEL (J,I) ON Y(I,J)", "1|callee_index_set.for|9|!TXM$ PARALLEL (J,I) ON X(I,J)",
      "1|callee_index_set.for|13|!TXM$ PARALLEL (J) ON X(*,J),REMOTE_ACCESS (Y(:,:))",
      "2|callee_index_set.for|5|!TXM$ PARALLEL (J,I) ON Y(I,J)", "2|callee_index_set.for|9|!TXM$ PARALLEL (J,I) ON X(I,J)",
      "2|callee_index_set.for|21|!TXM$ PARALLEL (I) ON X(I,J)"}},
    // K set before the loop and only passed in it: the column K is fetched.
    {"callee_index_kept_by_the_loop",
     {"callee_index_kept.for"},
     "callee_index_kept.for",
     14,
     "Y",
     "Y",
     {"0|callee_index_kept.for|5|!TXM$ PARALLEL (J,I) ON Y(I,J)",
      "0|callee_index_kept.for|9|!TXM$ PARALLEL (J,I) ON X(I,J)",
      "0|callee_index_kept.for|21|!TXM$ PARALLEL (I) ON X(I,J),REMOTE_ACCESS (Y(I,K))",
      "1|callee_index_kept.for|5|!TXM$ PARALLEL (J,I) ON Y(I,J)",
      "1|callee_index_kept.for|9|!TXM$ PARALLEL (J,I) ON X(I,J)",
      "1|callee_index_kept.for|14|!TXM$ PARALLEL (J) ON X(*,J),REMOTE_ACCESS (Y(:,K))",
      "2|callee_index_kept.for|5|!TXM$ PARALLEL (J,I) ON Y(I,J)",
      "2|callee_index_kept.for|9|!TXM$ PARALLEL (J,I) ON X(I,J)",
      "2|callee_index_kept.for|21|!TXM$ PARALLEL (I) ON X(I,J)"}},
};

INSTANTIATE_TEST_SUITE_P(Programs, RemoteChain, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The reads of one statement outside loops: each named by its own array.
TEST(RemoteChainNames, ReadsOfOneStatementNameTheirOwnArrays) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  ts::ScratchDir dir(ts::ScratchDir::enter);
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("p", {"ep_shape.for"}, log)) << log;
  ts::RunResult r = txm::expert::schemes::tests::run_txm_xp("p");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ts::query_lines("p.db", "SELECT pver, line, T_dir FROM pdir WHERE T_dir LIKE '%REMOTE_ACCESS%' "
                                    "ORDER BY pver"),
            (Rows{"0|11|!TXM$ REMOTE_ACCESS (X(1),DUM(1))", "1|11|!TXM$ REMOTE_ACCESS (DUM(1))",
                  "2|11|!TXM$ REMOTE_ACCESS (X(1))"}))
      << r.out;
}

}  // namespace
