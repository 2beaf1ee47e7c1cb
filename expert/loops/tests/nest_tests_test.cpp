/*
 * Runs the nest test on small loop nests built in memory and checks why each can or cannot run in
 * parallel. A table row gives a builder, the expected reason, and where they matter the flags and
 * the first excuse. The parameterised test takes each row through the same path: build the nest in
 * a fresh model, choose the distance context, call test_nest with stdout captured, compare. A last
 * test pins the usage numbers and the printed text for one output dependence.
 */
#include "expert/loops/nest_tests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "expert/loops/tests/nest_model.h"

namespace {

using namespace txm::model;
namespace el = txm::expert::loops;
using txm::expert::loops::tests::NestModel;
using txm::expert::loops::Distance;
using txm::expert::loops::Excuse;
using txm::expert::loops::LoopNode;
using txm::expert::loops::NestContext;
using txm::expert::loops::NestResult;

// Every distance known: what the version's offsets give at distance 1.
NestContext with_distances() {
  NestContext c;
  // Reads d.var without a null check, so rows with this context need a variable on a dependence
  // whose distance is asked for.
  c.excuse.distance = [](const Loop&, const Depend& d) {
    Distance r;
    r.known = true;
    // A flow in a rank 1 array gets low {1} and high {0}, an anti dependence the reverse, other
    // kinds zeros. A scalar has rank 0, so both lists are empty though the distance counts as
    // known.
    r.low.assign(static_cast<size_t>(d.var->rank), d.kind == DEP_FLOW ? 1 : 0);
    r.high.assign(static_cast<size_t>(d.var->rank), d.kind == DEP_ANTI ? 1 : 0);
    return r;
  };
  return c;
}

// The builder fills the test's own model because the returned node only points into it. Flags are
// compared only when the reason is REASON_NONE, and Excuse::none means the excuses go unchecked,
// not that there are none.
struct Case {
  const char* name;
  std::function<LoopNode(NestModel&)> build;
  int reason;
  std::vector<std::int8_t> flags;  // checked for a parallel nest
  int context = 0;  // 0 the default, 1 every distance known, 2 no distance known
  Excuse excused_by = Excuse::none;  // the first excused dependence, when any
};

// DO I: A(I) = B(I), both distributed in their only dimension.
LoopNode plain(NestModel& m, Loop*& l, Var*& a) {
  l = m.loop(10, "I", m.loop(1, ""));
  a = m.var("A", 1, {0});
  Var* b = m.var("B", 1, {0});
  m.access(l, b, 'R', {m.i()});
  m.access(l, a, 'W', {m.i()});
  return NestModel::nest({l});
}

// DO I and what a case adds to the loop.
std::function<LoopNode(NestModel&)> on_loop(void (*add)(NestModel&, Loop*)) {
  // Captures the function pointer by value, so the builder stays usable after this call returns.
  return [add](NestModel& m) {
    Loop* l = m.loop(10, "I", m.loop(1, ""));
    add(m, l);
    return NestModel::nest({l});
  };
}

// DO J / DO I, tightly nested, and what a case adds to them.
std::function<LoopNode(NestModel&)> on_tight_pair(void (*add)(NestModel&, Loop*, Loop*)) {
  return [add](NestModel& m) {
    Loop* j = m.loop(10, "J", m.loop(1, ""));
    Loop* i = m.loop(11, "I", j, true);
    add(m, j, i);
    // J comes first, so the flags of these cases read {J, I}.
    return NestModel::nest({j, i});
  };
}

// plain() and what a case adds to its loop and array.
std::function<LoopNode(NestModel&)> on_plain(void (*add)(NestModel&, Loop*, Var*)) {
  return [add](NestModel& m) {
    Loop* l;
    Var* a;
    // Sets l and a through its reference parameters, so it must run before add uses them.
    LoopNode n = plain(m, l, a);
    add(m, l, a);
    return n;
  };
}

// Many neighbouring rows differ in one dependence, attribute or context, which is then what
// changes the outcome. Change such rows together.
const Case kCases[] = {
    {"DistributedWriteIsParallel",
     on_plain([](NestModel& m, Loop* l, Var* a) {}),
     el::REASON_NONE, {1}, 0, Excuse::none},
    {"InputOutput",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       l->is_io = 1;
       // A NO_DEP on A does not lift the input/output reason.
       m.depend(l, DEP_NO_DEP, a);
     }),
     el::REASON_IO, {}, 0, Excuse::none},
    {"ExitDependence",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       m.depend(l, DEP_EXIT, nullptr);
     }),
     el::REASON_EXIT, {}, 0, Excuse::none},
    {"ScalarOutputUnexcused",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       m.access(l, s, 'W', {});
       m.depend(l, DEP_OUT, s);
     }),
     el::REASON_OUTPUT, {}, 0, Excuse::none},
    {"ScalarOutputExcusedBySum",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       m.access(l, s, 'W', {});
       m.depend(l, DEP_OUT, s);
       // The same S as in the row above; the sum on it is what excuses the output dependence.
       m.depend(l, DEP_RED, s, RED_SUM);
     }),
     el::REASON_NONE, {1}, 0, Excuse::reduction},
    {"ScalarOutputExcusedByPrivate",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0, {}, 1);
       m.access(l, s, 'W', {});
       m.depend(l, DEP_OUT, s);
       m.depend(l, DEP_PRIV, s);
     }),
     el::REASON_NONE, {1}, 0, Excuse::private_var},
    {"ScalarOutputExcusedByTheUser",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       m.access(l, s, 'W', {});
       m.depend(l, DEP_OUT, s);
       // Here NO_DEP names the variable of the output dependence, and so excuses it.
       m.depend(l, DEP_NO_DEP, s);
     }),
     el::REASON_NONE, {1}, 0, Excuse::user},
    {"LocationOfMaxlocExcused",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       Var* k = m.var("K", 0);
       m.access(l, k, 'W', {});
       m.depend(l, DEP_OUT, k);
       // The reduction is on S while the output dependence is on K, so the excuse has to be found
       // through loc_var.
       m.depend(l, DEP_RED, s, RED_MAXLOC)->loc_var = k;
     }),
     el::REASON_NONE, {1}, 0, Excuse::reduction},
    // IF (A(I) .GT. S) THEN / S = A(I) / K = I: the location has no
    // dependence of its own.
    {"LocationOfMaxlocWithoutADependenceOfItsOwn",
     on_loop([](NestModel& m, Loop* l) {
       Var* s = m.var("S", 0);
       Var* k = m.var("K", 0);
       m.access(l, m.var("A", 1, {0}), 'R', {m.i()});
       m.access(l, s, 'W', {});
       m.access(l, k, 'W', {});
       m.depend(l, DEP_OUT, s);
       m.depend(l, DEP_RED, s, RED_MAXLOC)->loc_var = k;
     }),
     el::REASON_NONE, {1}, 0, Excuse::reduction},
    {"LocationOfMinlocThatInputOutputRestricts",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       Var* k = m.var("K", 1);
       k->io_restrict = 1;
       k->reduction = 1;  // as the loader marks a location
       // The index is the constant 1. K has no distributed dimension, so without its role as a
       // location this write would count against the nest.
       m.access(l, k, 'W', {m.lin({{1, ""}})});
       m.depend(l, DEP_RED, s, RED_MINLOC)->loc_var = k;
     }),
     el::REASON_NONE, {1}, 0, Excuse::none},
    {"LocationOfASumIsNoLocation",
     on_loop([](NestModel& m, Loop* l) {
       Var* s = m.var("S", 0);
       Var* k = m.var("K", 0);
       m.access(l, m.var("A", 1, {0}), 'R', {m.i()});
       m.access(l, k, 'W', {});
       // A sum has no location, so loc_var is ignored and K is an ordinary undistributed write.
       m.depend(l, DEP_RED, s, RED_SUM)->loc_var = k;
     }),
     el::REASON_UNDISTRIBUTED_WRITE, {}, 0, Excuse::none},
    {"ReductionOfNoKnownOperationExcusesNothing",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       m.access(l, s, 'W', {});
       m.depend(l, DEP_OUT, s);
       m.depend(l, DEP_RED, s, RED_NONE);
     }),
     el::REASON_OUTPUT, {}, 0, Excuse::none},
    {"ReductionOfNoKnownOperationAloneBlocks",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       // With no output dependence to report, the reduction itself gives the reason.
       m.depend(l, DEP_RED, m.var("S", 0), 42);
     }),
     el::REASON_DEPENDENCE, {}, 0, Excuse::none},
    {"DependenceWithoutVariableBlocks",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       // The accesses from plain() are well indexed; the null variable alone leads to this reason.
       m.depend(l, DEP_FLOW, nullptr);
     }),
     el::REASON_NO_INDEX, {}, 0, Excuse::none},
    {"FlowAtDistanceOneWithoutAcrossBlocks",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 1, {0});
       m.access(l, a, 'R', {m.i(-1)});
       m.access(l, a, 'W', {m.i()});
       // A(I) = A(I-1) under context 2: no distance can be had, so ACROSS cannot excuse the flow.
       m.depend(l, DEP_FLOW, a);
     }),
     el::REASON_DEPENDENCE, {}, 2, Excuse::none},
    {"FlowAtAConstantDistanceGoesWithAcross",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 1, {0});
       m.access(l, a, 'R', {m.i(-1)});
       m.access(l, a, 'W', {m.i()});
       // The same loop under context 1, where the distance is known to be 1.
       m.depend(l, DEP_FLOW, a);
     }),
     el::REASON_NONE, {1}, 1, Excuse::across},
    {"FlowOfTheNamedAccessesAtDistanceOneGoesWithAcross",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 1, {0});
       VarAccess* r = m.access(l, a, 'R', {m.i(-1)});
       VarAccess* w = m.access(l, a, 'W', {m.i()});
       m.depend(l, DEP_FLOW, a, RED_REGULAR, {w->id, r->id});
     }),
     el::REASON_NONE, {1}, 0, Excuse::across},
    {"FlowThroughARunTimeOffsetBlocks",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 1, {0});
       VarAccess* r = m.access(l, a, 'R', {m.lin({{1, "I"}, {1, "K"}})});
       VarAccess* w = m.access(l, a, 'W', {m.i()});
       m.depend(l, DEP_FLOW, a, RED_REGULAR, {w->id, r->id});
     }),
     el::REASON_DEPENDENCE, {}, 0, Excuse::none},
    {"FlowWithoutItsReadBlocks",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 1, {0});
       m.access(l, a, 'R', {m.i(-1)});
       VarAccess* w = m.access(l, a, 'W', {m.i()});
       // Only the write is named, so there is no pair of indexes to compare.
       m.depend(l, DEP_FLOW, a, RED_REGULAR, {w->id});
     }),
     el::REASON_DEPENDENCE, {}, 0, Excuse::none},
    {"AntiAtAConstantDistanceGoesWithShadowRenew",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 1, {0});
       m.access(l, a, 'R', {m.i(1)});
       m.access(l, a, 'W', {m.i()});
       // Each iteration reads A(I+1) before a later one overwrites it, so renewed shadow edges can
       // supply the old value.
       m.depend(l, DEP_ANTI, a);
     }),
     el::REASON_NONE, {1}, 1, Excuse::shadow_renew},
    {"FlowOfAnUndistributedArrayBlocksAtAnyDistance",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* c = m.var("C", 1);
       m.access(l, c, 'R', {m.i(-1)});
       // The distance is known, but C has no distributed dimension for ACROSS to work along.
       m.depend(l, DEP_FLOW, c);
     }),
     el::REASON_DEPENDENCE, {}, 1, Excuse::none},
    {"ScalarFlowBlocksAtAnyDistance",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       Var* s = m.var("S", 0);
       m.access(l, s, 'R', {});
       m.access(l, s, 'W', {});
       m.depend(l, DEP_FLOW, s);
       m.depend(l, DEP_RED, s, RED_SUM);  // the RED excuses the scalar's flow
       // T has no reduction, so this dependence is the one left to block the nest.
       m.depend(l, DEP_ANTI, m.var("T", 0));
     }),
     el::REASON_DEPENDENCE, {}, 1, Excuse::none},
    {"FlowCarriedByTheOuterLoopOfATightPairBlocks",
     on_tight_pair([](NestModel& m, Loop* j, Loop* i) {
       Var* a = m.var("A", 2, {0});
       m.access(i, a, 'R', {m.i(), m.j(-1)});
       m.access(i, a, 'W', {m.i(), m.j()});
       // J indexes the second dimension, which is local here; only the first is distributed.
       m.depend(j, DEP_FLOW, a);
     }),
     el::REASON_DEPENDENCE, {}, 2, Excuse::none},
    {"FlowCarriedByTheOuterLoopOfATightPairGoesWithAcross",
     on_tight_pair([](NestModel& m, Loop* j, Loop* i) {
       Var* a = m.var("A", 2, {1});
       m.access(i, a, 'R', {m.i(), m.j(-1)});
       m.access(i, a, 'W', {m.i(), m.j()});
       // Now J's dimension is the distributed one, so the flow can go with ACROSS and J alone gets
       // a flag.
       m.depend(j, DEP_FLOW, a);
     }),
     el::REASON_NONE, {1, 0}, 0, Excuse::across},
    {"OutputCarriedByTheOuterLoopOfATightPairBlocks",
     on_tight_pair([](NestModel& m, Loop* j, Loop* i) {
       Var* a = m.var("A", 2, {0});
       // J is in neither index, so each J iteration writes the same elements A(I,K) again.
       m.access(i, a, 'W', {m.i(), m.lin({{1, "K"}})});
       m.depend(j, DEP_OUT, a);
     }),
     el::REASON_OUTPUT, {}, 0, Excuse::none},
    {"AccessOfACallIsNeverHarmless",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       m.access(l, a, 'x', {m.i(1)});
     }),
     el::REASON_NO_INDEX, {}, 0, Excuse::none},
    {"WriteToUndistributedArray",
     on_loop([](NestModel& m, Loop* l) {
       m.access(l, m.var("A", 1), 'W', {m.i()});
     }),
     el::REASON_UNDISTRIBUTED_WRITE, {}, 0, Excuse::none},
    {"TwoWritesAtDifferentOffsets",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       // With plain()'s write to A(I), iteration 1 writes elements 1 and 2, and no single
       // placement of iterations fits both offsets.
       m.access(l, a, 'W', {m.i(1)});
     }),
     el::REASON_WRITE_OFFSET, {}, 0, Excuse::none},
    {"WholeDistributedDimensionWritten",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 2, {1});
       Expression* all = m.lin({});
       // Set after lin(), which has already run the text conversion; an expression with no terms
       // and this text means the whole dimension.
       all->text = ":";
       m.access(l, a, 'W', {m.i(), all});
     }),
     el::REASON_WHOLE_DIM, {}, 0, Excuse::none},
    {"NoPrivateWrite",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       m.depend(l, DEP_NO_PRIV, a);
     }),
     el::REASON_NO_PRIV, {}, 0, Excuse::none},
    {"WrittenArrayWithInputOutputLines",
     on_plain([](NestModel& m, Loop* l, Var* a) {
       a->io_lines = {40};
     }),
     el::REASON_IO_LINES, {}, 0, Excuse::none},
    {"ReadsOfUndistributedArraysOnly",
     on_loop([](NestModel& m, Loop* l) {
       m.access(l, m.var("A", 1), 'R', {m.i()});
     }),
     el::REASON_UNDISTRIBUTED_READS, {}, 0, Excuse::none},
    {"NoReadsNoWrites",
     on_loop([](NestModel& m, Loop* l) {
       // The last argument makes B private, so its read is not counted though B is distributed.
       m.access(l, m.var("B", 1, {0}, 1), 'R', {m.i()});
     }),
     el::REASON_NO_READS, {}, 0, Excuse::none},
    {"ReadsOfDistributedArraysTakeTheirFlags",
     on_loop([](NestModel& m, Loop* l) {
       m.access(l, m.var("A", 1, {0}), 'R', {m.i()});
     }),
     el::REASON_NONE, {1}, 0, Excuse::none},
    {"LoopVariableOnlyInUndistributedDimensions",
     on_loop([](NestModel& m, Loop* l) {
       m.access(l, m.var("A", 2, {1}), 'W', {m.i(), m.lin({{1, "K"}})});
     }),
     el::REASON_ONE_PROCESSOR, {}, 0, Excuse::none},
    {"WritesOfTwoArraysWithoutAnOffsetBetweenThem",
     on_loop([](NestModel& m, Loop* l) {
       Var* a = m.var("A", 2, {1});
       Var* b = m.var("B", 2, {1});
       m.access(l, a, 'W', {m.i(), m.lin({{1, "K"}})});
       // With A alone the reason would be REASON_ONE_PROCESSOR, as in the row above; the second
       // written array changes it.
       m.access(l, b, 'W', {m.i(), m.lin({{1, "K"}})});
     }),
     el::REASON_WRITE_OFFSET, {}, 0, Excuse::none},
    {"NoIndexUsesALoopVariable",
     on_loop([](NestModel& m, Loop* l) {
       m.access(l, m.var("A", 1, {0}), 'W', {m.lin({{1, "K"}})});
     }),
     el::REASON_NO_INDEX, {}, 0, Excuse::none},
    {"MoreIndexesThanTheRank",
     on_tight_pair([](NestModel& m, Loop* j, Loop* i) {
       m.access(i, m.var("A", 1, {0}), 'W', {m.i(), m.j()});
     }),
     el::REASON_NONE, {0, 1}, 0, Excuse::none},
};

class NestTests : public testing::TestWithParam<Case> {};

TEST_P(NestTests, ReasonOfTheNest) {
  const Case& c = GetParam();
  NestModel m;
  LoopNode nest = c.build(m);
  NestContext ctx = c.context == 1 ? with_distances() : NestContext();
  // Context 0 keeps the distance function a new NestContext comes with; 2 clears it.
  if (c.context == 2) ctx.excuse.distance = nullptr;
  testing::internal::CaptureStdout();
  NestResult r = txm::expert::loops::test_nest(nest, ctx);
  // The capture ends before the first check, so the output can be attached to a failure message.
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.reason, c.reason) << out;
  if (c.reason == el::REASON_NONE) {
    EXPECT_EQ(r.flags, c.flags) << out;
  }
  if (c.excused_by != Excuse::none) {
    // Stops the test here if the list is empty, since front() below needs an element.
    ASSERT_FALSE(r.excused.empty()) << out;
    EXPECT_EQ(r.excused.front().verdict.by, c.excused_by);
  }
  // A search limited to position 0 makes this a test of how the output starts.
  EXPECT_EQ(out.rfind("check loop ", 0), 0u) << out;
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NestTests, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(NestTests, OutputReasonNamesTheDependencesUsages) {
  NestModel m;
  Loop* l = m.loop(10, "I", m.loop(1, ""));
  Var* a = m.var("A", 1, {0});
  Var* s = m.var("S", 0);
  m.access(l, a, 'W', {m.i()});
  VarAccess* w = m.access(l, s, 'W', {});
  m.access(l, s, 'R', {});
  // The id of w is 2, as the second access made; 999 matches none.
  m.depend(l, DEP_OUT, s, RED_NONE, {w->id, 999});
  testing::internal::CaptureStdout();
  NestResult r = txm::expert::loops::test_nest(NestModel::nest({l}), NestContext());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.reason, el::REASON_OUTPUT);
  // Both usages are counted, the unmatched one included.
  EXPECT_EQ(r.usage_count, 2);
  EXPECT_EQ(r.first_usage, 1);
  EXPECT_EQ(r.second_usage, 0);  // no access has the second id
  // The text carries the routine number and name set by var(), then the count and the two usages
  // checked above.
  EXPECT_NE(out.find("loop 10 cannot be paralleled using current variant-distr (write offset)\n"
                     "depend var=1.S dim=0\n  save 2   1 0\n"),
            std::string::npos)
      << out;
}

}  // namespace
