// OpenMP directives of the directive store, made from a version's
// parallel-loop directives and written beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/openmp/omp_pipeline.h"
#include "expert/openmp/omp_push.h"
#include "expert/openmp/tests/loop_model.h"
#include "expert/schemes/par_version.h"
#include "expert/versions/directive_store.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

namespace {

using namespace txm::model;
using txm::expert::openmp::OmpDir;
using txm::expert::schemes::DIR_PARALLEL;
using txm::expert::openmp::tests::add_dep;
using txm::expert::openmp::tests::add_loop;
using txm::expert::openmp::tests::add_var;
using Lines = std::vector<std::string>;

class OmpStore : public testing::Test {
 protected:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    Routine main;
    main.id = 1;
    main.name = "MAIN";
    main.file = 3;
    routines().push_back(main);
    main_routine() = 0;
    routines()[0].root = loop(0, nullptr);
    txm::expert::schemes::size_versions(1);
  }
  void TearDown() override {
    txm::model::tests::fresh_run_state();
    txm::expert::versions::directive_store().clear();
    txm::expert::schemes::versions().clear();
  }
  Var* var(const std::string& name) { return add_var(name); }
  Loop* loop(int line, Loop* parent, bool tightly = false) { return add_loop(line, parent, tightly); }
  static void dep(Loop* l, int kind, Var* v, int sub = RED_NONE) { add_dep(l, kind, v, sub); }
  // The store filled from the version, its OpenMP directives made and the
  // version's OpenMP rows written; the trace.
  static std::string push_and_write() {
    testing::internal::CaptureStdout();
    auto& store = txm::expert::versions::directive_store();
    txm::expert::openmp::reset_pipeline_vars();
    store.push_scheme_results(0);
    txm::expert::openmp::push_into_loops(store, 0);
    EXPECT_EQ(txm::progdb::db_open("prog"), 0);
    store.write_scheme(0, 0, "pdir", 1);
    txm::progdb::db_close();
    return testing::internal::GetCapturedStdout();
  }
  txm::testsupport::ScratchDir dir_{txm::testsupport::ScratchDir::enter};
};

// The private lists in their kind order, every reduction of the loop and
// of its tightly nested inner loop grouped by operation; a pipelined loop
// gets no OpenMP form. Mode 1 writes the OpenMP rows alone.
TEST_F(OmpStore, ParallelLoopsGetOpenMpDirectivesWithTheirClauses) {
  Var *t = var("T"), *x = var("X"), *y = var("Y"), *s = var("S"), *m = var("M"), *p = var("P"), *q = var("Q");
  Loop* l = loop(10, routines()[0].root);
  dep(l, DEP_PRIV, t);
  dep(l, DEP_F_PRIV, x);
  dep(l, DEP_L_PRIV, y);
  dep(l, DEP_PRIV, t);
  dep(l, DEP_RED, s, RED_SUM);
  dep(l, DEP_RED, m, RED_MAX);
  dep(l, DEP_RED, p, RED_SUM);
  Loop* inner = loop(11, l, true);
  dep(inner, DEP_RED, q, RED_PROD);
  loop(20, routines()[0].root);
  txm::expert::schemes::ParVersion v;
  v.id = 5;
  v.v_dir_bin.push_back({{DIR_PARALLEL, 0, 0, 0, 10}});
  v.lines.push_back("PARALLEL (I) ON A(I)");
  v.v_dir_bin.push_back({{DIR_PARALLEL, 0, 0, 1, 20}});
  v.lines.push_back("PARALLEL (I) ON A(I), ACROSS (A(1:0))");
  txm::expert::schemes::versions()[0].push_back(v);

  const std::string trace = push_and_write();

  EXPECT_NE(trace.find("Start push OpenMP directives into loops\nVariant 0\nroutine name=MAIN\n"
                       "\tProcessing loop in line 10\n\t\tPush directive !$OMP DO\n\tProcessing loop in line 20\n"),
            std::string::npos)
      << trace;
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT * FROM pdir"),
            (Lines{"3|10|100|5|!$OMP PARALLEL DO FIRSTPRIVATE(X), LASTPRIVATE(Y), PRIVATE(T), REDUCTION\n"
                   "!$OMP*(+: S, P), REDUCTION(MAX: M), REDUCTION(*: Q)"}));
}

TEST(OmpDirText, LongClauseListsContinueAndRawLinesKeepTheirText) {
  Var a;
  a.name = std::string(400, 'A');
  Var b;
  b.name = std::string(400, 'B');
  OmpDir d(txm::expert::openmp::OMP_PARALLEL);
  auto first = std::make_unique<txm::expert::openmp::OmpListClause>(txm::expert::openmp::CL_SHARED);
  first->vars = {&a, &b};
  d.add_clause(std::move(first));
  d.add_clause(std::make_unique<txm::expert::openmp::OmpSimpleClause>(txm::expert::openmp::CL_NOWAIT));
  d.build_text();
  EXPECT_EQ(d.text(), "PARALLEL NOWAIT, &\n& SHARED(" + a.name + ", " + b.name + ")");
  OmpDir raw(txm::expert::openmp::OMP_RAW, "ENDIF");
  raw.build_text();
  EXPECT_EQ(raw.text(), "ENDIF");
}

}  // namespace

namespace {

// A loop with ACROSS and its tightly nested inner loop: the declarations
// at the unit's first operator, the region opened before the outer loop,
// the waits before and after the inner one, both FLUSH lines of each wait;
// long lines cut at 72 columns like every stored directive.
TEST_F(OmpStore, PipelinedLoopBecomesARegionWithWaits) {
  Var* i = var("I");
  var("OMPEXP_IAM");
  routines()[0].first_oper_line = 4;
  Loop* p = loop(10, routines()[0].root);
  p->oper_lines = {10};
  Loop* q = loop(11, p, true);
  q->oper_lines = {11, 12, 13};
  q->var = i;
  q->first = &expressions().emplace_back();
  q->first->text = "2";
  q->last = &expressions().emplace_back();
  q->last->text = "N";
  txm::expert::schemes::ParVersion v;
  v.id = 2;
  v.v_dir_bin.push_back({{DIR_PARALLEL, 0, 0, 1, 10}});
  v.lines.push_back("PARALLEL (J,I) ON A(J,I), ACROSS (A(1:0,1:0))");
  txm::expert::schemes::versions()[0].push_back(v);

  const std::string trace = push_and_write();
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT line, T_dir FROM pdir ORDER BY rowid"),
            (Lines{"4|!$    INTEGER OMP_GET_NUM_THREADS, OMP_GET_THREAD_NUM",
                   "4|!$    INTEGER OMPEXP_IAM_0, OMPEXP_ILIMIT, OMPEXP_NUMT, OMPEXP_ISYNC (0:\n!$OMP*32)",
                   "10|!$OMP PARALLEL PRIVATE(OMPEXP_IAM_0, OMPEXP_NUMT, OMPEXP_ILIMIT)",
                   "10|!$    OMPEXP_IAM_0 = omp_get_thread_num ()",
                   "10|!$    OMPEXP_NUMT = omp_get_num_threads () ",
                   "10|!$    OMPEXP_ISYNC (OMPEXP_IAM_0) = 0 ",
                   "10|!$    OMPEXP_ILIMIT=MIN(OMPEXP_NUMT-1,N-(2)) ",
                   "10|!$OMP BARRIER",
                   "11|!$    IF (OMPEXP_IAM_0 .GT. 0 .AND. OMPEXP_IAM_0 .LE. OMPEXP_ILIMIT) THE\n!$OMP*N",
                   "11|!$    \tDO WHILE (OMPEXP_ISYNC(OMPEXP_IAM_0-1) .EQ. 0)",
                   "11|!$OMP FLUSH (OMPEXP_ISYNC)",
                   "11|!$    \tENDDO",
                   "11|!$    \tOMPEXP_ISYNC(OMPEXP_IAM_0-1)=0",
                   "11|!$OMP FLUSH (OMPEXP_ISYNC)",
                   "11|!$    ENDIF",
                   "11|!$OMP DO SCHEDULE(STATIC)",
                   "13|!$OMP END DO NOWAIT",
                   "13|!$    \tIF (OMPEXP_IAM_0 .LT. OMPEXP_ILIMIT) THEN ",
                   "13|!$    \t\tDO WHILE (OMPEXP_ISYNC (OMPEXP_IAM_0) .EQ. 1) ",
                   "13|!$OMP FLUSH (OMPEXP_ISYNC)",
                   "13|!$    \t\tENDDO",
                   "13|!$    OMPEXP_ISYNC (OMPEXP_IAM_0)=1",
                   "13|!$OMP FLUSH (OMPEXP_ISYNC)",
                   "13|!$    ENDIF",
                   "13|!$OMP END PARALLEL"}))
      << trace;
}

}  // namespace

namespace {

// A plain loop of the main unit (file 3) and a pipelined loop of a called
// unit (file 4) on the same line 10: each OpenMP directive goes into its
// own loop's file, the declarations to the called unit's first operator.
TEST_F(OmpStore, LoopsOfOneLineInTwoFilesKeepTheirOwnFiles) {
  Var* i = var("I");
  Routine sub;
  sub.id = 2, sub.name = "SUB", sub.file = 4, sub.first_oper_line = 30;
  routines().push_back(sub);
  routines()[0].first_oper_line = 4;
  Loop* plain = loop(10, routines()[0].root);
  routines()[1].root = loop(0, nullptr);
  Loop* p = loop(10, routines()[1].root);
  p->header_oper = 101;
  p->oper_lines = {10};
  Loop* q = loop(11, p, true);
  q->oper_lines = {11, 12, 13};
  q->var = i;
  for (Loop* l : {routines()[1].root, p, q}) l->routine = 2;
  txm::expert::schemes::ParVersion v;
  v.id = 2;
  v.v_dir_bin.push_back({{DIR_PARALLEL, 0, 0, 0, 10}, 0.0f, plain});
  v.lines.push_back("PARALLEL (I) ON A(I)");
  v.v_dir_bin.push_back({{DIR_PARALLEL, 0, 0, 1, 10}, 0.0f, p});
  v.lines.push_back("PARALLEL (J,I) ON B(J,I), ACROSS (B(1:0,1:0))");
  txm::expert::schemes::versions()[0].push_back(v);

  const std::string trace = push_and_write();
  // Rows go by line, whatever the file.
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT file, line, oper, substr(T_dir, 1, 20) FROM pdir "
                                                     "WHERE T_dir LIKE '%PARALLEL%' OR T_dir LIKE '%INTEGER%'"),
            (Lines{"4|10|101|!$OMP PARALLEL PRIVA", "3|10|100|!$OMP PARALLEL DO", "4|13|101|!$OMP END PARALLEL",
                   "4|30|101|!$    INTEGER OMP_GE", "4|30|101|!$    INTEGER OMPEXP"}))
      << trace;
}

}  // namespace
