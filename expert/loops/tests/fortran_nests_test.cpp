// Fortran programs through the front end and the analyser, loaded here and
// tested nest by nest with every array distributed in every dimension.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "expert/loader.h"
#include "expert/loops/loop_graph.h"
#include "expert/loops/nest_tests.h"
#include "expert/schemes/offsets.h"
#include "expert/schemes/tests/fortran_chain.h"
#include "model/globals.h"
#include "model/program_entry.h"
#include "model/tests/fresh_run.h"
#include "progdb/access.h"
#include "passes/assoc/associations.h"
#include "passes/assoc/usages_up.h"
#include "testsupport/scratch_dir.h"

namespace {

using namespace txm::model;
using txm::expert::loops::LoopNode;
using txm::expert::loops::NestContext;
using txm::expert::loops::NestResult;
using txm::testsupport::ScratchDir;

// The offsets of a version that aligns every array with every other one
// dimension by dimension.
NestContext aligned_alike() {
  NestContext c;
  c.offset = [](const VarAccess& read, const VarAccess& write, int dim) {
    txm::expert::loops::Offset o;
    const size_t d = static_cast<size_t>(dim);
    if (d < read.index.size() && d < write.index.size())
      o.value = txm::expert::schemes::expr_offset(write.index[d], read.index[d], o.ok);
    return o;
  };
  return c;
}

class FortranNests : public testing::Test {
 protected:
  void SetUp() override {
    if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
    txm::model::tests::fresh_run_state();
  }
  void TearDown() override { txm::model::tests::fresh_run_state(); }

  // Builds and loads the program as the expert does up to its loop tree.
  void load(const std::string& base, const std::string& source) {
    std::string log;
    ASSERT_TRUE(txm::expert::schemes::tests::build_program(base, {source}, log)) << log;
    prog_name() = base;
    testing::internal::CaptureStdout();
    {
      txm::progdb::DbSession db(prog_name());
      txm::expert::get_tables();
    }
    select_main_and_task();
    txm::passes::assoc::set_routine_ids();
    txm::passes::assoc::build_associations();
    txm::passes::assoc::all_usages_up();
    txm::expert::derive_merged_write_flags(routines()[static_cast<size_t>(main_routine())].root);
    testing::internal::GetCapturedStdout();
    for (Var& v : vars()) v.dim_local.assign(static_cast<size_t>(v.rank), 0);
  }

  // Per nest line (the main unit's body left out): 1 when the nest runs in
  // parallel, else 0.
  std::map<int, int> verdicts(const NestContext& ctx) {
    std::map<int, int> out;
    testing::internal::CaptureStdout();
    for (const LoopNode& n : txm::expert::loops::make_loop_graph()) {
      if (!n.is_loop || !n.loops.front()->parent) continue;
      NestResult r = txm::expert::loops::test_nest(n, ctx);
      bool parallel = false;
      for (auto f : r.flags) parallel = parallel || (r.reason == txm::expert::loops::REASON_NONE && f == 1);
      out[n.loops.front()->line] = parallel ? 1 : 0;
    }
    trace = testing::internal::GetCapturedStdout();
    return out;
  }

  ScratchDir dir{ScratchDir::enter};
  std::string trace;
};

TEST_F(FortranNests, NoCarriedDependenceGoesThroughWithoutItsClause) {
  load("car", "carried.for");
  NestContext none;
  none.excuse.distance = nullptr;  // no ACROSS and no SHADOW_RENEW
  const std::map<int, int> sequential = {{8, 0}, {12, 0}, {16, 0}, {20, 0}, {25, 0}, {30, 0}};
  EXPECT_EQ(verdicts(none), sequential) << trace;
  // With the clauses the distances of the version allow: the constant
  // distances go through, the run-time offset, the scalar set late and the
  // call do not.
  const std::map<int, int> with_clauses = {{8, 1}, {12, 1}, {16, 0}, {20, 0}, {25, 1}, {30, 0}};
  EXPECT_EQ(verdicts(NestContext()), with_clauses) << trace;
}

TEST_F(FortranNests, JacobiRelaxationNestsParallelIterationLoopSequential) {
  load("jac", std::string(TXM_SOURCE_ROOT) + "/examples/jacobi/jacobi.for");
  const std::map<int, int> expected = {{8, 1}, {17, 0}, {19, 1}, {24, 1}};
  EXPECT_EQ(verdicts(aligned_alike()), expected) << trace;
  // The iteration loop holds the PRINT.
  EXPECT_NE(trace.find("check loop 17 last=0   line=17   is_io=1\n io restrict\n"), std::string::npos) << trace;
}

}  // namespace
