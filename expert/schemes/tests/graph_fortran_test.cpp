// The array graph of Fortran programs, as the expert prints it after the
// front end and Sorvik have filled their databases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/texts.h"

namespace {

using txm::expert::schemes::tests::build_program;
using txm::expert::schemes::tests::chain_present;
using txm::expert::schemes::tests::run_txm_xp;

using txm::testsupport::contains;

// B(I) = A(I) * A(I) + C(I) over I, then B(K) = A(K) and the writes C(J),
// D(J) over K, where D(J) gives D no node.
TEST(ArrayGraphFortran, TwoLoopsOneMergedArcAfterAStrictDeletion) {
  if (!chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(build_program("two", {"two_loops.for"}, log)) << log;
  txm::testsupport::RunResult r = run_txm_xp("two");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "MAKE ARRAY GRAPH\n"
                              "XP: Make array graph nodes - don't add array 1.D dim 0 because not using in loops\n"))
      << r.out;
  // The variables, then the nodes before any arc.
  EXPECT_TRUE(contains(r.out, "node array 1::A'0  id=0\nnode array 1::B'0  id=1\nnode array 1::C'0  id=2\n"
                              "id=0  array 1::A'0\n\nid=1  array 1::B'0\n\nid=2  array 1::C'0\n\narcs=0 \n\n"))
      << r.out;
  // Pass 1 deletes C's dimension, pass 2 rebuilds without it; the two arcs
  // of loop 5 (equal texts) and the one of loop 8 (other variable) merge.
  EXPECT_TRUE(contains(r.out,
                       "loop 1\nloop 5\nloop 8\n"
                       "Delete node C dim=0 because of strict arc\n"
                       "loop 1\nloop 5\nloop 8\n"
                       "Delete doublicates in 3 arcs\n"
                       "We have 2 arcs in arc_lists\n"
                       "We have 1 unique arcs in arc_lists (and doubles for easy use - 2)\n"
                       "node array 1.A'0 \nnode array 1.B'0 \n"
                       "node array 1::A'0  id=0\nnode array 1::B'0  id=1\n"
                       "id=0  array 1::A'0\n"
                       "node[0].arc node 1.A'0 (I) - node 1.B'0(I) w=0.0000222000\n\n"
                       "id=1  array 1::B'0\n"
                       "node[1].arc node 1.A'0 (I) - node 1.B'0(I) w=0.0000222000\n\n"
                       "arcs=2 \n\n"))
      << r.out;
  EXPECT_LT(r.out.find("arcs=2 \n"), r.out.find("DEPEND_INFO"));
}

// SUB(X, Y, N) copies Y(I) into X(I); the main program calls it twice per
// column J with A(1,J) and B(1,J).
TEST(ArrayGraphFortran, CallsMergedTwiceGiveArcsInTheMainUnitsArrays) {
  if (!chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(build_program("calls", {"calls.for"}, log)) << log;
  txm::testsupport::RunResult r = run_txm_xp("calls");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string merged = "Line=12   Time=1   oper_inside=12 13 14    usage:R>2:N W>1:A(I, J) R>2:I R>1:B(I, J) ";
  size_t first = r.out.find(merged, r.out.find("\nLOOP TREE from root\n"));
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(merged, first + 1), std::string::npos) << r.out;
  EXPECT_TRUE(contains(r.out, "XP: Make array graph nodes - don't add array 2.X dim 0 because not using in loops\n"));
  // Dimension 0 from the two merged loops (B read: 7e-6 + 4e-9 * 200 each);
  // dimension 1 also from the four call arguments over J (7e-6 each).
  EXPECT_TRUE(contains(r.out,
                       "Delete doublicates in 8 arcs\n"
                       "We have 2 arcs in arc_lists\n"
                       "We have 2 unique arcs in arc_lists (and doubles for easy use - 4)\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out,
                       "id=0  array 1::A'0\nnode[0].arc node 1.B'0 (I) - node 1.A'0(I) w=0.0000156000\n\n"
                       "id=1  array 1::A'1\nnode[1].arc node 1.B'1 (J) - node 1.A'1(J) w=0.0000436000\n\n"
                       "id=2  array 1::B'0\nnode[2].arc node 1.B'0 (I) - node 1.A'0(I) w=0.0000156000\n\n"
                       "id=3  array 1::B'1\nnode[3].arc node 1.B'1 (J) - node 1.A'1(J) w=0.0000436000\n\n"
                       "arcs=4 \n\n"))
      << r.out;
}

// A(I) = B(I) + C(I) + D(I), then A(K) = C(K): each list holds its own
// arcs in construction order, then the copies from earlier lists; the arc
// merged by the second merge keeps its place.
TEST(ArrayGraphFortran, ArcListsKeepTheirOrder) {
  if (!chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(build_program("hub", {"hub.for"}, log)) << log;
  txm::testsupport::RunResult r = run_txm_xp("hub");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out,
                       "Delete doublicates in 7 arcs\n"
                       "We have 7 arcs in arc_lists\n"
                       "We have 6 unique arcs in arc_lists (and doubles for easy use - 12)\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out,
                       "id=0  array 1::A'0\n"
                       "node[0].arc node 1.B'0 (I) - node 1.A'0(I) w=0.0000074000\n"
                       "node[0].arc node 1.C'0 (I) - node 1.A'0(I) w=0.0000148000\n"
                       "node[0].arc node 1.D'0 (I) - node 1.A'0(I) w=0.0000074000\n\n"
                       "id=1  array 1::B'0\n"
                       "node[1].arc node 1.C'0 (I) - node 1.B'0(I) w=0.0000074000\n"
                       "node[1].arc node 1.D'0 (I) - node 1.B'0(I) w=0.0000074000\n"
                       "node[1].arc node 1.B'0 (I) - node 1.A'0(I) w=0.0000074000\n\n"
                       "id=2  array 1::C'0\n"
                       "node[2].arc node 1.D'0 (I) - node 1.C'0(I) w=0.0000074000\n"
                       "node[2].arc node 1.C'0 (I) - node 1.A'0(I) w=0.0000148000\n"
                       "node[2].arc node 1.C'0 (I) - node 1.B'0(I) w=0.0000074000\n\n"
                       "id=3  array 1::D'0\n"
                       "node[3].arc node 1.D'0 (I) - node 1.A'0(I) w=0.0000074000\n"
                       "node[3].arc node 1.D'0 (I) - node 1.B'0(I) w=0.0000074000\n"
                       "node[3].arc node 1.D'0 (I) - node 1.C'0(I) w=0.0000074000\n\n"
                       "arcs=12 \n\n"))
      << r.out;
}

// Arrays kept from being distributed get no node, with their reason.
TEST(ArrayGraphFortran, NodesLeftOutWithTheirReason) {
  if (!chain_present()) GTEST_SKIP() << "no tool chain";
  const std::string root = TXM_SOURCE_ROOT;
  struct Case {
    std::string source;
    const char* line;
  };
  const Case cases[] = {
      {"restrict.for", "don't add array 1.D because of io_restrict on its distribution in loop line=1\n"},
      {"restrict.for", "don't add array 1.B because its associations have non-distr reason\n"},
      {"restrict.for", "don't add array 1.E dim 0 because not using in loops\n"},
      {"restrict.for", "node array 1::C'0  id=0\nid=0  array 1::C'0\n"},
      {root + "/frontend/tests/fixtures/reduce.for", "don't add array 1.K because it is using in reduction\n"},
  };
  for (const Case& c : cases) {
    txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
    std::string log;
    ASSERT_TRUE(build_program("prog", {c.source}, log)) << c.source << "\n" << log;
    txm::testsupport::RunResult r = run_txm_xp("prog");
    EXPECT_TRUE(contains(r.out, c.line)) << c.line << "\n" << r.out;
  }
}

// Every program the front end's and the analyser's tests read gets its
// array graph printed, and the run goes on to its end.
// C(I,J) += A(I,K) * B(K,J): aligning B on A leaves a dimension of one of
// them tied to nothing, whose offsets are unknown; the run goes on.
TEST(ArrayGraphFortran, MatrixMultiplyRunsToTheEndWithUntiedDimensions) {
  if (!chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(build_program("m", {"matmul_square.for"}, log)) << log;
  txm::testsupport::RunResult r = run_txm_xp("m");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "error in get_access_offset")) << r.out;
  EXPECT_TRUE(contains(r.out, "\nEnd main")) << r.out;
}

TEST(ArrayGraphFortran, EveryFixtureProgram) {
  if (!chain_present()) GTEST_SKIP() << "no tool chain";
  const std::string root = TXM_SOURCE_ROOT;
  std::vector<std::vector<std::string>> programs = {{root + "/frontend/tests/fixtures/calls_main.for",
                                                     root + "/frontend/tests/fixtures/calls_sub.for"},
                                                    {root + "/examples/jacobi/jacobi.for"}};
  for (const char* folder : {"/frontend/tests/fixtures", "/analyser/tests/fixtures", "/expert/schemes/tests/fixtures"})
    for (const auto& f : std::filesystem::directory_iterator(root + folder)) {
      std::string name = f.path().filename().string();
      if (f.path().extension() == ".for" && name.rfind("calls_", 0) != 0) programs.push_back({f.path().string()});
    }
  for (const auto& sources : programs) {
    txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
    std::string log;
    ASSERT_TRUE(build_program("prog", sources, log)) << sources[0] << "\n" << log;
    txm::testsupport::RunResult r = run_txm_xp("prog");
    // A distributed array whose size no task variant gives cannot be
    // predicted: its version is written without a grid.
    const bool unsized = r.out.find("ERROR - No size of array") != std::string::npos;
    EXPECT_EQ(r.status, 0) << sources[0] << "\n" << r.out;
    if (unsized) {
      EXPECT_NE(r.out.find("time=-- sec\n"), std::string::npos) << sources[0];
    }
    size_t made = r.out.find("MAKE ARRAY GRAPH\n");
    size_t counted = r.out.find("\narcs=", r.out.find("(and doubles for easy use - "));
    EXPECT_NE(made, std::string::npos) << sources[0];
    EXPECT_NE(counted, std::string::npos) << sources[0];
    EXPECT_LT(counted, r.out.find("End main")) << sources[0];
  }
}

}  // namespace
