// Reads of distributed arrays made by the main unit's body itself, outside
// its loops: fetched before their own statements, and the run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

namespace {

struct BodyReadCase {
  const char* name;
  const char* source;
  // "line|text" of the remote accesses of version 0, by line.
  std::vector<std::string> remote;
};

class BodyReads : public ::testing::TestWithParam<BodyReadCase> {};

TEST_P(BodyReads, FetchedBeforeTheirStatementAndTheRunEnds) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  const BodyReadCase& c = GetParam();
  txm::testsupport::ScratchDir dir(txm::testsupport::ScratchDir::enter);
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("body", {c.source}, log)) << log;
  auto r = txm::expert::schemes::tests::run_txm_xp("body");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.rfind("\nEnd main"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("no oper id"), std::string::npos) << r.out;
  EXPECT_EQ(txm::testsupport::query_lines("body.db",
                                          "SELECT line, T_dir FROM pdir WHERE T_dir LIKE '%REMOTE_ACCESS%' "
                                          "AND pver = (SELECT MIN(id) FROM pvers) ORDER BY line"),
            c.remote)
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyReads,
    ::testing::Values(
        // A relaxation whose result is printed after its loops.
        BodyReadCase{"PrintAfterTheLoops", "body_read_after.for", {"20|!TXM$ REMOTE_ACCESS (D(1,1))"}},
        // A read between two loops; the loop after it still fetches its own
        // column, which the body's element does not cover.
        BodyReadCase{"ReadBetweenTwoLoops",
                     "body_read_between.for",
                     {"10|!TXM$ REMOTE_ACCESS (D(2,3))", "11|!TXM$ REMOTE_ACCESS (D(:,:))",
                      "16|!TXM$ REMOTE_ACCESS (D(:,2))"}}),
    [](const ::testing::TestParamInfo<BodyReadCase>& i) { return std::string(i.param.name); });

}  // namespace
