/*
 * Checks the PARALLEL directive derived for small loop nests, both as text and as number code,
 * including its SHADOW_RENEW, ACROSS and REDUCTION clauses. A test first declares its variables,
 * then builds loops with accesses and dependence rows, then passes the nest to directive(), which
 * asks for the verdict, builds the directive and appends it to the one version held in global
 * state. The order matters: distributed arrays and directives take the version's entries in the
 * order they are made, and expectations address them by position. A later directive may also
 * rewrite an earlier entry, so some tests look at the version again after the second nest.
 */
#include "expert/loops/par_directive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "expert/globals.h"
#include "expert/loops/reduction_clause.h"
#include "expert/loops/shadow_clauses.h"
#include "expert/loops/tests/nest_model.h"
#include "expert/loops/tests/version_model.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
using txm::expert::loops::Distance;
using txm::expert::loops::LoopNode;
using txm::expert::loops::NestContext;
using txm::expert::loops::NestResult;
using txm::expert::loops::Offset;
using txm::expert::loops::ParDirective;
namespace el = txm::expert::loops;
namespace es = txm::expert::schemes;

// Offsets of the test's accesses: the difference of the constant terms of
// two index expressions over the same variable.
void split(const Expression* e, std::string& var, int& c) {
  // Both results are reset first, so a null expression yields an empty name and 0; two null
  // indexes therefore compare as equal with offset 0.
  var.clear();
  c = 0;
  if (!e) return;
  for (const Monom& m : e->monoms) {
    // Constant terms add up, while a named monom gives just its name and its coefficient is not
    // read. The resulting offset is meaningful for indexes that use one variable with the same
    // coefficient on both sides.
    if (m.var_name.empty()) c += m.coeff;
    else var = m.var_name;
  }
}
// The sign is read minus write: a read of B(I+1) against a write of A(I) gives 1 - 0 = 1, an
// element ahead, and A(I-1) gives -1, an element behind. When the dimension is absent from either
// access, the Offset comes back as constructed, without ok being set.
Offset test_offset(const VarAccess& read, const VarAccess& write, int dim) {
  Offset o;
  if (static_cast<size_t>(dim) >= read.index.size() || static_cast<size_t>(dim) >= write.index.size()) return o;
  std::string rv, wv;
  int rc = 0, wc = 0;
  split(read.index[static_cast<size_t>(dim)], rv, rc);
  split(write.index[static_cast<size_t>(dim)], wv, wc);
  if (rv != wv) return o;
  o.ok = true;
  o.value = rc - wc;
  return o;
}

// The nest's verdict with the same offsets and the distances they give.
NestContext context() {
  NestContext c;
  c.offset = test_offset;
  // The answer does not depend on the loop or its accesses: a row on a two-dimensional array gets
  // low {1, 1} and high {0, 0}. The row's variable is dereferenced for its rank, so a row that
  // reaches this callback must have one.
  c.excuse.distance = [](const Loop&, const Depend& d) {
    Distance r;
    r.known = true;
    r.low.assign(static_cast<size_t>(d.var->rank), 1);
    r.high.assign(static_cast<size_t>(d.var->rank), 0);
    return r;
  };
  return c;
}

// A main unit whose arrays live in vars (the codes name them by position),
// with one version holding the DISTRIBUTE codes of its arrays.
class ParDirectiveTest : public testing::Test {
 public:
  void SetUp() override {
    // The version has to exist before a test declares an array, since array() writes the
    // DISTRIBUTE entry into it.
    txm::expert::loops::tests::start_one_version();
    // Parent of the test loops, with an empty loop variable. Loops placed directly under it are
    // siblings in one body, which the shadow merging cases rely on.
    body = m.loop(1, "");
  }
  void TearDown() override { txm::expert::loops::tests::end_one_version(); }

  // An array of vars distributed in the dimensions listed, with its
  // DISTRIBUTE code and text in the version.
  Var* array(const std::string& name, int rank, std::vector<int> distributed) {
    // Declaration order fixes the positions used later: with A and then B distributed, A's
    // DISTRIBUTE is entry 0, B's is entry 1 and the first directive becomes entry 2.
    return txm::expert::loops::tests::distributed_array(name, rank, distributed);
  }
  // Lets the builders of the case table, which receive the fixture as an argument, declare arrays
  // the same way as the tests do.
  Var* array_for_table(const std::string& name, int rank, std::vector<int> distributed) {
    return array(name, rank, std::move(distributed));
  }
  Var* scalar_for_table(const std::string& name) { return scalar(name); }
  Var* scalar(const std::string& name) {
    // The constructor gets the position plus one, so the first variable is numbered 1. Tests keep
    // the returned pointer while they add more variables, so the container must not move its
    // elements when it grows.
    Var& v = vars().emplace_back(static_cast<int>(vars().size()) + 1);
    v.name = name, v.routine = 1, v.priv = 0;
    return &v;
  }

  // The verdict and, for a parallel nest, the directive, appended to the
  // version as the loop distribution places it; "no PARALLEL" otherwise.
  std::string directive(LoopNode nest, std::vector<int>* code = nullptr) {
    // Output is captured up to the single exit below, and no path may return in between, or the
    // capture would stay open for the next call.
    testing::internal::CaptureStdout();
    NestResult r = el::test_nest(nest, context());
    std::string text = "no PARALLEL";
    bool any_parallel = false;
    // An empty reason is not enough for a directive; at least one flag must be exactly 1, and
    // other values do not count.
    for (std::int8_t f : r.flags) any_parallel = any_parallel || f == 1;
    if (r.reason == el::REASON_NONE && any_parallel) {
      el::ParLoopContext ctx;
      ctx.offset = test_offset;
      ParDirective d = el::parallel_loop_directive(nest, r, 0, ctx);
      if (d.parallel) {
        // Code and text are pushed together so that one index finds both. Storing them also lets a
        // later call in the same test find this directive and widen its shadow.
        es::versions()[0][0].v_dir_bin.push_back(d.code);
        es::versions()[0][0].lines.push_back(d.text);
        // This is the text as first built. If a later nest changes the entry, the new wording
        // shows through line_of() and not in the string returned here.
        text = d.text;
        if (code) *code = d.code.data;
      }
    }
    // The trace is replaced on each call, so after two nests it holds the output of the second.
    trace = testing::internal::GetCapturedStdout();
    return text;
  }
  const std::string& line_of(int index) const { return es::versions()[0][0].lines[static_cast<size_t>(index)]; }

  NestModel m;
  Loop* body = nullptr;
  std::string trace;
};

TEST_F(ParDirectiveTest, ShadowRenewOfAReadAhead) {
  Var* a = array("A", 1, {0});
  Var* b = array("B", 1, {0});
  Loop* l = m.loop(10, "I", body);
  // The bounds are given because they go into the code, where the loop appears as 1, 100, 1.
  l->first = m.lin({{1, ""}}), l->last = m.lin({{100, ""}}), l->step = m.lin({{1, ""}});
  m.access(l, a, 'W', {m.i()});
  m.access(l, b, 'R', {m.i(1)});
  std::vector<int> code;
  EXPECT_EQ(directive(NestModel::nest({l}), &code), "PARALLEL (I) ON A(I),\n*TXM$* SHADOW_RENEW (B(0:1))") << trace;
  // No reduction, one shadow, no ACROSS, line 10; A mapped by loop 1;
  // one loop 1..100 step 1; the shadow of B (index 1) 0:1.
  EXPECT_EQ(code, (std::vector<int>{es::DIR_PARALLEL, 0, 1, 0, 10, 0, 1, 1, 1, -1, 1, 1, 100, 1, 1, 0, 1, 0, 1}));
  EXPECT_EQ(line_of(1), "DISTRIBUTE (BLOCK) :: B");  // width 1 is the start width
}

TEST_F(ParDirectiveTest, NoMappedAccessStopsWithOne) {
  Var* a = array("A", 1, {});  // not distributed in the version
  Loop* l = m.loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  // The call ends the process, so it runs as a death test in a child. The empty pattern accepts
  // whatever is written to the error stream; the exit status 1 is what is checked.
  EXPECT_EXIT(el::parallel_loop_directive(NestModel::nest({l}), NestResult(), 0), testing::ExitedWithCode(1),
              "");
}

TEST_F(ParDirectiveTest, TimeOfTheCodeInFloatingPoint) {
  txm::expert::machines()[0].proc_perf = 3000;
  Var* a = array("A", 1, {0});
  Loop* l = m.loop(10, "I", body);
  l->time = 7;
  m.access(l, a, 'W', {m.i()});
  directive(NestModel::nest({l}));
  // The expected time is 1000 / 3000 * 7, about 2.33. With an integer division 1000 / 3000 would
  // be 0 and the whole time would vanish.
  EXPECT_FLOAT_EQ(es::versions()[0][0].v_dir_bin.back().time, static_cast<float>(1000.0 / 3000 * 7)) << trace;
}

// Offsets -1 and 2 combine into one edge: low 1 from the read behind, high 2 from the read ahead.
TEST_F(ParDirectiveTest, ReadsOnBothSidesAndAWiderShadow) {
  Var* a = array("A", 1, {0});
  Var* b = array("B", 1, {0});
  Loop* l = m.loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  m.access(l, b, 'R', {m.i(-1)});
  m.access(l, b, 'R', {m.i(2)});
  EXPECT_EQ(directive(NestModel::nest({l})), "PARALLEL (I) ON A(I),\n*TXM$* SHADOW_RENEW (B(1:2))") << trace;
  EXPECT_EQ(line_of(1), "DISTRIBUTE (BLOCK) :: B\nCTXM$ SHADOW B(1:2)");
  // Building the directive also changes B's earlier DISTRIBUTE entry, because width 2 exceeds the
  // start width of 1. The last two numbers are the new widths, 1 and 2.
  EXPECT_EQ(es::versions()[0][0].v_dir_bin[1].data, (std::vector<int>{es::DIR_DISTRIBUTE, 1, 1, 1, 1, 2}));
}

// The read B(I+1,J+1) is offset in both dimensions at once, so it touches a diagonal neighbour,
// and the clause needs CORNER besides the two ranges 0:1.
TEST_F(ParDirectiveTest, TwoDimensionalReadWithCorner) {
  Var* a = array("A", 2, {0, 1});
  Var* b = array("B", 2, {0, 1});
  Loop* j = m.loop(10, "J", body);
  Loop* i = m.loop(11, "I", j, true);
  m.access(i, a, 'W', {m.i(), m.j()});
  m.access(i, b, 'R', {m.i(1), m.j(1)});
  EXPECT_EQ(directive(NestModel::nest({j, i})), "PARALLEL (J,I) ON A(I,J),\n*TXM$* SHADOW_RENEW (B(0:1,0:1)(CORNER))")
      << trace;
}

TEST_F(ParDirectiveTest, TwoSumReductions) {
  Var* a = array("A", 1, {0});
  Var* s = scalar("S");
  Var* t = scalar("T");
  Loop* l = m.loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  m.access(l, s, 'W', {});
  m.access(l, t, 'W', {});
  m.depend(l, DEP_RED, s, RED_SUM);
  m.depend(l, DEP_RED, t, RED_SUM);
  // Three rows must still give two groups, SUM(S) and SUM(T), in the order of their first rows.
  m.depend(l, DEP_RED, s, RED_SUM);  // the same group again
  std::vector<int> code;
  EXPECT_EQ(directive(NestModel::nest({l}), &code), "PARALLEL (I) ON A(I),\n*TXM$* REDUCTION (SUM(S), SUM(T))")
      << trace;
  ASSERT_GE(code.size(), 4u);
  // Two groups still give 1 here, so this place tells that there are reductions and is not their
  // count.
  EXPECT_EQ(code[1], 1);
  EXPECT_EQ(std::vector<int>(code.end() - 3, code.end()), (std::vector<int>{0, 1, 4}));
  // A row without a variable gives no group (the verdict keeps such a
  // nest sequential).
  m.depend(l, DEP_RED, nullptr, RED_SUM);
  // The clause is taken straight from the rows, without judging the nest again, and the added row
  // leaves the text as it was.
  EXPECT_EQ(el::reduction_clause(el::nest_reductions(NestModel::nest({l}))), ",\n*TXM$* REDUCTION (SUM(S), SUM(T))");
}

TEST_F(ParDirectiveTest, LocationReductionWithAndWithoutItsLocation) {
  Var* a = array("A", 1, {0});
  Var* x = scalar("X");
  Var* y = scalar("Y");
  Var* loc = array("L", 1, {});
  Loop* l = m.loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  m.depend(l, DEP_RED, x, RED_MAXLOC)->loc_var = loc;
  // The size belongs to X's row, so it must be set before the next row is added; after that,
  // back() would be Y's row.
  l->depends.back().loc_dims = 2;
  m.depend(l, DEP_RED, y, RED_MINLOC);  // its location variable was not found
  EXPECT_EQ(directive(NestModel::nest({l})), "PARALLEL (I) ON A(I),\n*TXM$* REDUCTION (MAXLOC(X,L,2), MINLOC(Y))")
      << trace;
}

// A is both written and read at I-1, offset -1, so the edge has low 1 and high 0. With the regular
// flow row it goes into ACROSS and not into SHADOW_RENEW.
TEST_F(ParDirectiveTest, RegularFlowGivesAcross) {
  Var* a = array("A", 1, {0});
  Loop* l = m.loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  m.access(l, a, 'R', {m.i(-1)});
  m.depend(l, DEP_FLOW, a, RED_REGULAR);
  std::vector<int> code;
  EXPECT_EQ(directive(NestModel::nest({l}), &code), "PARALLEL (I) ON A(I),\n*TXM$* ACROSS (A(1:0))") << trace;
  EXPECT_EQ(code[3], 1);
  // The code ends with the widths, 1 below and 0 above, matching A(1:0) in the text.
  EXPECT_EQ(std::vector<int>(code.end() - 3, code.end()), (std::vector<int>{0, 1, 0}));
}

// Five tightly nested loops go in and four variables come out in PARALLEL (I,J,K,L). M stays in
// the ON part, and the ACROSS clause still lists a range for each of A's five dimensions, 0:0
// where nothing is carried.
TEST_F(ParDirectiveTest, AcrossCoversAtMostFourLoops) {
  Var* a = array("A", 5, {0});
  Loop* l1 = m.loop(10, "I", body);
  Loop* l2 = m.loop(11, "J", l1, true);
  Loop* l3 = m.loop(12, "K", l2, true);
  Loop* l4 = m.loop(13, "L", l3, true);
  Loop* l5 = m.loop(14, "M", l4, true);
  // A zero shift adds no constant term, so v("J") is the bare variable and v("I", -1) is I-1.
  auto v = [&](const char* n, int plus = 0) { return plus ? m.lin({{1, n}, {plus, ""}}) : m.lin({{1, n}}); };
  m.access(l5, a, 'W', {v("I"), v("J"), v("K"), v("L"), v("M")});
  m.access(l5, a, 'R', {v("I", -1), v("J"), v("K"), v("L"), v("M")});
  m.depend(l5, DEP_FLOW, a, RED_REGULAR);
  std::vector<int> code;
  EXPECT_EQ(directive(NestModel::nest({l1, l2, l3, l4, l5}), &code),
            "PARALLEL (I,J,K,L) ON A(I,J,K,L,M),\n*TXM$* ACROSS (A(1:0,0:0,0:0,0:0,0:0))")
      << trace;
  // Seven leading numbers and five triples put the loop count at index 22, so at least 23 numbers
  // are needed. If the nest gave no directive, code is still empty and the test stops here.
  ASSERT_GT(code.size(), 22u);
  EXPECT_EQ(code[7 + 3 * 5], 4);  // the loop count after the five mapping triples
}

// Per fixture, the exact directive of its last nest or "no PARALLEL",
// against the dependence rows of every loop of the nest.
struct NestCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  // The table is built before a fixture exists, so a builder takes the model, the body and the
  // fixture of the running test as arguments.
  std::function<LoopNode(NestModel&, Loop* body, ParDirectiveTest&)> build;
  std::string expected;
};

class NestTable : public ParDirectiveTest, public testing::WithParamInterface<NestCase> {};

const NestCase kNests[] = {
    {"FlowOfTheOuterLoopOnly",
     [](NestModel& m, Loop* body, ParDirectiveTest& t) {
       Var* a = t.array_for_table("A", 2, {0, 1});
       Loop* j = m.loop(10, "J", body);
       Loop* i = m.loop(11, "I", j, true);
       m.access(i, a, 'W', {m.i(), m.j()});
       m.access(i, a, 'R', {m.i(), m.j(-1)});
       m.depend(j, DEP_FLOW, a, RED_REGULAR);  // the inner loop has no row
       return NestModel::nest({j, i});
     },
     "PARALLEL (J,I) ON A(I,J),\n*TXM$* ACROSS (A(0:0,1:0))"},
    {"FlowOfTheOuterLoopInAnUndistributedDimension",
     [](NestModel& m, Loop* body, ParDirectiveTest& t) {
       // Same loops and rows as the case before, but the J dimension, which carries the flow, is
       // not distributed. ACROSS cannot express it there and the nest stays sequential.
       Var* a = t.array_for_table("A", 2, {0});
       Loop* j = m.loop(10, "J", body);
       Loop* i = m.loop(11, "I", j, true);
       m.access(i, a, 'W', {m.i(), m.j()});
       m.access(i, a, 'R', {m.i(), m.j(-1)});
       m.depend(j, DEP_FLOW, a, RED_REGULAR);
       return NestModel::nest({j, i});
     },
     "no PARALLEL"},
    {"ReductionOfTheOuterLoopOnly",
     [](NestModel& m, Loop* body, ParDirectiveTest& t) {
       Var* a = t.array_for_table("A", 2, {0, 1});
       Var* s = t.scalar_for_table("S");
       Loop* j = m.loop(10, "J", body);
       Loop* i = m.loop(11, "I", j, true);
       m.access(i, a, 'W', {m.i(), m.j()});
       m.access(i, s, 'W', {});
       // The reduction row sits on the outer loop while the write of S is in the inner one; the
       // clause must still cover the nest as a whole.
       m.depend(j, DEP_RED, s, RED_MAX);
       return NestModel::nest({j, i});
     },
     "PARALLEL (J,I) ON A(I,J),\n*TXM$* REDUCTION (MAX(S))"},
    {"CarriedReadUnderTheUsersNoDep",
     [](NestModel& m, Loop* body, ParDirectiveTest& t) {
       Var* a = t.array_for_table("A", 1, {0});
       Loop* l = m.loop(10, "I", body);
       m.access(l, a, 'W', {m.i()});
       m.access(l, a, 'R', {m.i(-1)});
       m.depend(l, DEP_FLOW, a, RED_REGULAR);
       // This row lifts the dependence of the flow row above, so there is no ACROSS. The read
       // A(I-1) still needs its neighbour's element, hence the renewal with low 1.
       m.depend(l, DEP_NO_DEP, a);
       return NestModel::nest({l});
     },
     "PARALLEL (I) ON A(I),\n*TXM$* SHADOW_RENEW (A(1:0))"},
};

TEST_P(NestTable, DirectiveOfTheNest) {
  const NestCase& c = GetParam();
  // Building happens here, after SetUp, so the arrays land in this test's version and the loops in
  // its model.
  LoopNode nest = c.build(m, body, *this);
  EXPECT_EQ(directive(nest), c.expected) << trace;
}

INSTANTIATE_TEST_SUITE_P(Nests, NestTable, testing::ValuesIn(kNests),
                         [](const testing::TestParamInfo<NestCase>& i) { return std::string(i.param.name); });

// Three loops of one body reading B(I+1); what lies between them decides
// whether the later ones widen the first renewal or renew again.
class ShadowMerge : public ParDirectiveTest {
 protected:
  // A reader writes an array of its own named after its line, such as C10, so the written arrays
  // differ and B is the one array the readers share. Set b before calling this; lines must differ
  // within a test.
  Loop* reader(int line, Loop* parent, int ahead) {
    Var* c = scalar_array(line);
    Loop* l = m.loop(line, "I", parent);
    m.access(l, c, 'W', {m.i()});
    m.access(l, b, 'R', {m.i(ahead)});
    return l;
  }
  Var* scalar_array(int line) { return array("C" + std::to_string(line), 1, {0}); }
  Var* b = nullptr;
};

// B, C10 and C20 take entries 0 to 2, so the first directive is entry 3. The second loop needs
// B(0:3), which the first renewal can fetch once widened from 0:1, and its own directive then has
// no shadow clause.
TEST_F(ShadowMerge, NothingBetweenWidensTheFirstRenewal) {
  b = array("B", 1, {0});
  Loop* l1 = reader(10, body, 1);
  Loop* l2 = reader(20, body, 3);
  EXPECT_EQ(directive(NestModel::nest({l1})), "PARALLEL (I) ON C10(I),\n*TXM$* SHADOW_RENEW (B(0:1))") << trace;
  EXPECT_EQ(directive(NestModel::nest({l2})), "PARALLEL (I) ON C20(I)") << trace;
  EXPECT_EQ(line_of(3), "PARALLEL (I) ON C10(I),\n*TXM$* SHADOW_RENEW (B(0:3))");
  // The code must be widened along with the text; its last number is the upper width, now 3.
  EXPECT_EQ(es::versions()[0][0].v_dir_bin[3].data.back(), 3);
}

TEST_F(ShadowMerge, AWriteBetweenRenewsAgain) {
  b = array("B", 1, {0});
  Loop* l1 = reader(10, body, 1);
  Loop* w = m.loop(15, "I", body);
  m.access(w, b, 'W', {m.i()});
  Loop* l2 = reader(20, body, 1);
  directive(NestModel::nest({l1}));
  EXPECT_EQ(directive(NestModel::nest({l2})), "PARALLEL (I) ON C20(I),\n*TXM$* SHADOW_RENEW (B(0:1))") << trace;
  EXPECT_EQ(line_of(3), "PARALLEL (I) ON C10(I),\n*TXM$* SHADOW_RENEW (B(0:1))");
}

TEST_F(ShadowMerge, AWriteLaterInAnIterationLoopRenewsAgain) {
  b = array("B", 1, {0});
  Loop* it = m.loop(5, "IT", body);
  Loop* l1 = reader(10, it, 1);
  Loop* l2 = reader(20, it, 1);
  Loop* w = m.loop(30, "I", it);
  m.access(w, b, 'W', {m.i()});
  // The iteration loop holds its loops' accesses, as after the copy up.
  for (Loop* c : {l1, l2, w})
    for (VarAccess a : c->var_access) {
      // The record is a copy, so marking its loop of origin leaves the inner loop's own list
      // unchanged.
      a.that_loop = c;
      it->var_access.push_back(a);
    }
  directive(NestModel::nest({l1}));
  EXPECT_EQ(directive(NestModel::nest({l2})), "PARALLEL (I) ON C20(I),\n*TXM$* SHADOW_RENEW (B(0:1))") << trace;
}

// The second reader sits inside the loop K and not directly in the body of the first, so its
// renewal stays its own although nothing writes B in between.
TEST_F(ShadowMerge, LoopsOfDifferentBodiesDoNotMerge) {
  b = array("B", 1, {0});
  Loop* l1 = reader(10, body, 1);
  Loop* outer = m.loop(20, "K", body);
  Loop* l2 = reader(21, outer, 1);
  directive(NestModel::nest({l1}));
  EXPECT_EQ(directive(NestModel::nest({l2})), "PARALLEL (I) ON C21(I),\n*TXM$* SHADOW_RENEW (B(0:1))") << trace;
}

TEST(RenewShadowText, WidthsAndCornerReplaced) {
  Var a1(1);
  a1.name = "A1", a1.rank = 2;
  el::ShadowRec s;
  s.var = &a1, s.low = {1, 0}, s.high = {2, 1}, s.corner = 1;
  testing::internal::CaptureStdout();
  // The widths of A1 are replaced, not merged: 0:1 becomes 1:2 in the first dimension. B's ranges
  // and the A1(I,J) after ON must stay untouched.
  EXPECT_EQ(el::renew_shadow_text(s, "PARALLEL (J,I) ON A1(I,J),\n*TXM$* SHADOW_RENEW (B(0:1),A1(0:1,0:1))"),
            "PARALLEL (J,I) ON A1(I,J),\n*TXM$* SHADOW_RENEW (B(0:1),A1(1:2,0:1)(CORNER))");
  // The text already has CORNER here, and it must not appear twice.
  EXPECT_EQ(el::renew_shadow_text(s, "PARALLEL (J,I) ON A1(I,J),\n*TXM$* SHADOW_RENEW (A1(0:1,0:1)(CORNER))"),
            "PARALLEL (J,I) ON A1(I,J),\n*TXM$* SHADOW_RENEW (A1(1:2,0:1)(CORNER))");
  testing::internal::GetCapturedStdout();
}

}  // namespace
