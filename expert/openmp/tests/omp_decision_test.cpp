// The OpenMP expert's decisions and clause texts on loops built in memory.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "expert/openmp/omp_expert.h"
#include "expert/openmp/omp_version.h"
#include "expert/openmp/tests/loop_model.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
using txm::expert::openmp::omp_expert;
using txm::expert::openmp::omp_loop_dirs;
namespace ot = txm::expert::openmp::tests;

// Two units stand ready: MAIN (id 1, file 7) and SUB (id 2), whose variables are foreign to every
// loop made here. Tests keep pointers to variables and loops while adding more, so the model's
// containers must not move their elements.
class OmpDecision : public testing::Test {
 protected:
  void SetUp() override {
    // Needed at the start as well as in TearDown, since one test calls SetUp again for each of its
    // cases.
    txm::model::tests::fresh_run_state();
    Routine main;
    main.id = 1;
    main.name = "MAIN";
    main.file = 7;
    routines().push_back(main);
    Routine other;
    other.id = 2;
    other.name = "SUB";
    routines().push_back(other);
    main_routine() = 0;
    body_ = add_loop(0, nullptr);
    routines()[0].root = body_;
  }
  void TearDown() override { txm::model::tests::fresh_run_state(); }

  Var* var(const std::string& name, int routine = 1) { return ot::add_var(name, routine); }
  Loop* add_loop(int line, Loop* parent) { return ot::add_loop(line, parent); }
  static void dep(Loop* l, int kind, Var* v, int sub = RED_NONE) { ot::add_dep(l, kind, v, sub); }
  // The texts made, by loop line, and the trace.
  std::vector<std::string> run() {
    // The expert prints its trace to standard output, so the capture must enclose the whole call.
    testing::internal::CaptureStdout();
    omp_expert();
    trace_ = testing::internal::GetCapturedStdout();
    std::vector<std::string> out;
    for (const auto& d : omp_loop_dirs()) out.push_back(std::to_string(d.line) + " " + d.text);
    return out;
  }

  Loop* body_ = nullptr;
  std::string trace_;
};

using Texts = std::vector<std::string>;

TEST_F(OmpDecision, ClausesNameEachVariableOnceAndOneReductionPerOperation) {
  Var *t = var("T"), *t2 = var("T2"), *s = var("S"), *p = var("P"), *m = var("M"), *x = var("X", 2);
  t2->assoc_group = t->assoc_group;  // shares storage with T
  Loop* l = add_loop(10, body_);
  // T2 is also private, so this output dependence does not stop the loop. PRIVATE then lists T
  // alone, because T2 belongs to the same group.
  dep(l, DEP_OUT, t2);
  dep(l, DEP_PRIV, t);
  dep(l, DEP_PRIV, t2);
  dep(l, DEP_PRIV, x);  // of another unit: not named
  dep(l, DEP_RED, s, RED_SUM);
  dep(l, DEP_RED, m, RED_MAX);
  // P joins the clause S opened, although M stands between them: clauses follow the first use of
  // each operation. The second S adds nothing.
  dep(l, DEP_RED, p, RED_SUM);
  dep(l, DEP_RED, s, RED_SUM);
  // With its only private variable left out, the loop gets no PRIVATE clause at all, not an empty
  // one.
  Loop* only_foreign = add_loop(20, body_);
  dep(only_foreign, DEP_PRIV, x);
  EXPECT_EQ(run(), (Texts{"10 PARALLEL DO PRIVATE(T) REDUCTION(+: S,P) REDUCTION(max: M)", "20 PARALLEL DO"}))
      << trace_;
  EXPECT_EQ(omp_loop_dirs()[0].file, 7);
  EXPECT_EQ(omp_loop_dirs()[0].oper, 100);
}

// Each of these keeps the outer loop sequential; its inner loop is tried.
TEST_F(OmpDecision, LoopsOpenMpCannotRunInParallelLeaveItToTheirChildren) {
  struct Case {
    // A kind of -1 adds no dependence, and the trace is the text expected right after the loop's
    // "try" line.
    const char* what;
    int kind;
    int sub;
    bool io;
    const char* trace;
  } cases[] = {
      {"I/O without a dependence", -1, RED_NONE, true, "  bad - IO\n"},
      {"IO dependence", DEP_IO, RED_NONE, false, "  bad - IO\n"},
      {"IO_RESTRICT dependence", DEP_IO_RESTRICT, RED_NONE, false, "  bad - IO\n"},
      {"left by a jump", DEP_EXIT, RED_NONE, false, "  bad - EXIT\n"},
      {"MAXLOC", DEP_RED, RED_MAXLOC, false, "  bad - REDUCTION R\n"},
      {"MINLOC", DEP_RED, RED_MINLOC, false, "  bad - REDUCTION R\n"},
      {"carried", DEP_FLOW, RED_REGULAR, false, "  bad  DEPEND notPRIV var=R\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    Var* r = var("R");
    Loop* outer = add_loop(10, body_);
    outer->is_io = c.io;
    if (c.kind >= 0) dep(outer, c.kind, r, c.sub);
    add_loop(11, outer);
    EXPECT_EQ(run(), (Texts{"11 PARALLEL DO"})) << c.what << "\n" << trace_;
    EXPECT_NE(trace_.find("try to parallel loop line 10 routine=MAIN\n" + std::string(c.trace)), std::string::npos)
        << c.what << "\n" << trace_;
  }
}

TEST_F(OmpDecision, OutputDependenceOfAPrivateOrReducedVariableAllowsTheLoop) {
  Var *t = var("T"), *s = var("S");
  Loop* l = add_loop(10, body_);
  // The output and anti dependences come before the entries that excuse them, so a verdict reached
  // at the first dependence would be wrong. Loop 11 gets no directive because its parent already
  // runs in parallel.
  dep(l, DEP_OUT, t);
  dep(l, DEP_ANTI, s);
  dep(l, DEP_PRIV, t);
  dep(l, DEP_RED, s, RED_PROD);
  add_loop(11, l);
  EXPECT_EQ(run(), (Texts{"10 PARALLEL DO PRIVATE(T) REDUCTION(*: S)"})) << trace_;
}

TEST(OmpText, CutsBeforeIndex65AndEvery64Further) {
  using txm::expert::openmp::cut_omp_text;
  // Exactly 65 characters stay whole, as a break is put only before a character that exists. With
  // 130, breaks fall before indexes 65 and 129, leaving 65, 64 and 1.
  EXPECT_EQ(cut_omp_text(std::string(65, 'a')), "!$OMP " + std::string(65, 'a'));
  EXPECT_EQ(cut_omp_text(std::string(66, 'a')), "!$OMP " + std::string(65, 'a') + "\n!$OMP* a");
  EXPECT_EQ(cut_omp_text(std::string(130, 'a')),
            "!$OMP " + std::string(65, 'a') + "\n!$OMP* " + std::string(64, 'a') + "\n!$OMP* a");
}

}  // namespace
