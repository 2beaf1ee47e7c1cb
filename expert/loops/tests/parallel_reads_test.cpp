// Reads inside a parallel loop: local, at a constant offset (a shadow edge
// renewed before the loop) or anywhere else (a remote access, merged into
// the loop's directive), and the one array the directive maps on.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "expert/globals.h"
#include "expert/loops/cp1251.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/par_directive.h"
#include "expert/loops/read_coverage.h"
#include "expert/loops/shadow_clauses.h"
#include "expert/loops/tests/nest_model.h"
#include "expert/loops/tests/version_model.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/id_index.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
using txm::expert::loops::LoopNode;
using txm::expert::loops::NestContext;
using txm::expert::loops::NestResult;
using txm::expert::loops::Offset;
namespace el = txm::expert::loops;
namespace es = txm::expert::schemes;

// Arrays the version aligns with each other (the others are distributed
// apart); offsets between their accesses compare whole index terms.
std::set<const Var*> aligned;

// Gives an offset just when both accesses are of one array or of aligned arrays and their variable
// parts agree. Otherwise ok is not set, and the cases below expect the read to become a remote
// access.
Offset table_offset(const VarAccess& read, const VarAccess& write, int dim) {
  Offset o;
  if (read.var != write.var && !(aligned.count(read.var) && aligned.count(write.var))) return o;
  const size_t d = static_cast<size_t>(dim);
  if (d >= read.index.size() || d >= write.index.size()) return o;
  const Expression* r = read.index[d];
  const Expression* w = write.index[d];
  // A nonlinear index, as made by indirect(), has no terms to compare and so gets no offset.
  if (!r || !w || !r->linear || !w->linear || r->monoms.empty() || w->monoms.empty()) return o;
  // Splits an index into its named terms with coefficients, returned as a set so that their order
  // is irrelevant, and the sum of its constants, left in c.
  auto terms = [](const Expression* e, int& c) {
    std::set<std::pair<std::string, int>> t;
    c = 0;
    for (const Monom& m : e->monoms)
      if (m.var_name.empty()) c += m.coeff;
      else t.insert({m.var_name, m.coeff});
    return t;
  };
  int rc = 0, wc = 0;
  if (terms(r, rc) != terms(w, wc)) return o;
  o.ok = true;
  o.value = rc - wc;
  return o;
}

class ParallelReads : public testing::Test {
 public:
  void SetUp() override {
    txm::expert::loops::tests::start_one_version();
    // The set is global and holds pointers to one test's variables, so it is emptied before and
    // after each test.
    aligned.clear();
    body = m.loop(1, "");
  }
  void TearDown() override {
    // The array graph is global as well; its nodes are dropped so that none carry over into the
    // next test.
    es::array_graph().nodes.clear();
    aligned.clear();
    txm::expert::loops::tests::end_one_version();
  }

  // An array of vars, distributed in every dimension (BLOCK) by a
  // DISTRIBUTE code of its own, or aligned (identically) with the array
  // `with` when that is set.
  Var* array(const std::string& name, int rank, bool distributed = true, Var* with = nullptr) {
    std::vector<int> dims;
    // With distributed false the list stays empty, and the array is declared without a distributed
    // dimension.
    for (int d = 0; distributed && d < rank; ++d) dims.push_back(d);
    if (!with) return txm::expert::loops::tests::distributed_array(name, rank, dims);
    Var& v = vars().emplace_back(static_cast<int>(vars().size()) + 1);
    v.name = name, v.routine = 1, v.rank = rank, v.priv = 0;
    v.dim_local.assign(static_cast<size_t>(rank), 0);
    // The new variable is already in vars(), so its own index is the size minus one. For rank 2
    // the code has 4 numbers here, two triples {1,1,0} and {2,1,0}, then four ones, 14 in total.
    std::vector<int> code = {es::DIR_ALIGN, static_cast<int>(vars().size()) - 1, var_index(with), rank};
    for (int d = rank - 1; d >= 0; --d) code.insert(code.end(), {rank - d, 1, 0});
    for (int d = 0; d < 2 * rank; ++d) code.push_back(1);
    // Code and text go in together, as distribute() finds a directive's text by the index of its
    // code.
    es::versions()[0][0].v_dir_bin.push_back(es::BinDir{code, 0.0f});
    es::versions()[0][0].lines.push_back("ALIGN " + name);
    // The set is one single group: whatever is put in it counts as aligned with everything else
    // there. A test with two independent alignments would need more than this set.
    aligned.insert(&v);
    aligned.insert(with);
    return &v;
  }
  Var* scalar(const std::string& name) {
    Var& v = vars().emplace_back(static_cast<int>(vars().size()) + 1);
    v.name = name, v.routine = 1, v.priv = 0;
    return &v;
  }
  Loop* loop(int line, const char* var, Loop* parent, bool tight = false) {
    Loop* l = m.loop(line, var, parent, tight);
    l->header_oper = 100 + line;
    l->first = m.lin({{1, ""}}), l->last = m.lin({{100, ""}}), l->step = m.lin({{1, ""}});
    return l;
  }
  Expression* indirect() {
    Expression* e = m.lin({{1, "I"}});
    e->linear = 0;
    e->monoms.clear();
    e->text = "IX(I)";
    return e;
  }

  // The nest through the loop distribution's parallel step, its remote
  // accesses united and merged: the parallel directive's text, or "no
  // PARALLEL".
  std::string distribute(LoopNode nest) {
    NestContext ctx;
    // The verdict and the directive get the same offset function, so a read judged to be at a
    // constant offset is treated that way when clauses are built.
    ctx.offset = table_offset;
    el::ParLoopContext pctx;
    pctx.offset = table_offset;
    testing::internal::CaptureStdout();
    NestResult r = el::test_nest(nest, ctx);
    // The parallel step runs only for a nest without a reason against it, and it may still refuse,
    // adding to reasons. Both outcomes give "no PARALLEL".
    bool ok = r.reason == el::REASON_NONE && el::parallel_nest(nest, r, 0, &reasons, pctx);
    es::ParVersion& v = es::versions()[0][0];
    // Uniting comes first, so that several reads of one array are already a single access when the
    // texts are merged into the parallel directive.
    el::unite_remote_accesses(v, el::directive_parts()[0]);
    el::merge_remote_accesses(v, el::directive_parts()[0]);
    trace = testing::internal::GetCapturedStdout();
    if (!ok) return "no PARALLEL";
    // Returns the first parallel directive of the version; after a second nest in the same test
    // this is still the first nest's text.
    for (size_t i = 0; i < v.v_dir_bin.size(); ++i)
      if (v.v_dir_bin[i].data[0] == es::DIR_PARALLEL) return v.lines[i];
    // Distinct from "no PARALLEL": the nest was accepted, yet the version holds no parallel
    // directive.
    return "lost";
  }
  // The codes of kind 5 of the version.
  std::vector<std::vector<int>> remote_codes() const {
    // Merging empties the text of a remote access but leaves its code in place, so the codes can
    // be checked after distribute().
    std::vector<std::vector<int>> out;
    for (const es::BinDir& c : es::versions()[0][0].v_dir_bin)
      if (c.data[0] == es::DIR_REMOTE) out.push_back(c.data);
    return out;
  }

  NestModel m;
  Loop* body = nullptr;
  std::string trace;
  // Grows over the calls within a test, one record for each loop that was refused.
  std::vector<el::ReasonRecord> reasons;
};

struct ReadCase {
  const char* name;
  std::function<LoopNode(ParallelReads&)> build;
  std::string expected;
};

class ReadTable : public ParallelReads, public testing::WithParamInterface<ReadCase> {};

const ReadCase kReads[] = {
    {"ConstantOffsetOfAnAlignedArray",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       Var* b = t.array("B", 1, true, a);
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, a, 'W', {t.m.i()});
       t.m.access(l, b, 'R', {t.m.i(1)});
       return NestModel::nest({l});
     },
     "PARALLEL (I) ON A(I),\n*TXM$* SHADOW_RENEW (B(0:1))"},
    {"ReversedIndex",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       Var* b = t.array("B", 1, true, a);
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, a, 'W', {t.m.i()});
       // B is aligned, but its index runs against the loop. The text keeps the index as written,
       // N+1-I, instead of widening it to the whole dimension.
       t.m.access(l, b, 'R', {t.m.lin({{1, "N"}, {1, ""}, {-1, "I"}})});
       return NestModel::nest({l});
     },
     "PARALLEL (I) ON A(I),REMOTE_ACCESS (B(N+1-I))"},
    {"IndirectIndex",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       Var* b = t.array("B", 1, true, a);
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, a, 'W', {t.m.i()});
       // Nothing can be said about where IX(I) points, so the access covers the whole dimension.
       t.m.access(l, b, 'R', {t.indirect()});
       return NestModel::nest({l});
     },
     "PARALLEL (I) ON A(I),REMOTE_ACCESS (B(:))"},
    {"TransposedAccess",
     [](ParallelReads& t) {
       Var* a = t.array("A", 2);
       Var* b = t.array("B", 2, true, a);
       Loop* j = t.loop(10, "J", t.body);
       Loop* i = t.loop(11, "I", j, true);
       t.m.access(i, a, 'W', {t.m.i(), t.m.j()});
       t.m.access(i, b, 'R', {t.m.j(), t.m.i()});
       return NestModel::nest({j, i});
     },
     "PARALLEL (J,I) ON A(I,J),REMOTE_ACCESS (B(J,I))"},
    {"UnalignedArray",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       // C is distributed on its own and not aligned with A, so even the offsets -1 and 1 give no
       // shadow edge.
       Var* c = t.array("C", 1);
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, a, 'W', {t.m.i()});
       t.m.access(l, c, 'R', {t.m.i(-1)});
       t.m.access(l, c, 'R', {t.m.i(1)});
       return NestModel::nest({l});
     },
     // Two remote reads of one array before one operator: one access.
     "PARALLEL (I) ON A(I),REMOTE_ACCESS (C(:))"},
    {"TwoArraysFetched",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       Var* b = t.array("B", 1, true, a);
       Var* c = t.array("C", 1);
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, a, 'W', {t.m.i()});
       t.m.access(l, b, 'R', {t.m.lin({{1, "N"}, {1, ""}, {-1, "I"}})});
       // The index equals that of the write, but C is not aligned with A, so the same index does
       // not mean the same place and the read is still remote.
       t.m.access(l, c, 'R', {t.m.i()});
       return NestModel::nest({l});
     },
     "PARALLEL (I) ON A(I),REMOTE_ACCESS (B(N+1-I),C(I))"},
    {"IndexOnAVariableTheLoopWrites",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       Var* c = t.array("C", 1);
       Var* k = t.scalar("K");
       k->priv = 1;
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, k, 'W', {});
       t.m.access(l, a, 'W', {t.m.i()});
       t.m.access(l, c, 'R', {t.m.lin({{1, "K"}})});
       t.m.depend(l, DEP_PRIV, k);
       return NestModel::nest({l});
     },
     // K's value is known only inside the iteration: the whole dimension.
     "PARALLEL (I) ON A(I),REMOTE_ACCESS (C(:))"},
    {"ReductionAndRemoteRead",
     [](ParallelReads& t) {
       Var* a = t.array("A", 1);
       Var* c = t.array("C", 1);
       Var* s = t.scalar("S");
       Loop* l = t.loop(10, "I", t.body);
       t.m.access(l, a, 'W', {t.m.i()});
       t.m.access(l, s, 'W', {});
       t.m.access(l, c, 'R', {t.m.i(2)});
       // The reduction clause comes first, and the remote access is appended to the finished
       // directive text after a comma.
       t.m.depend(l, DEP_RED, s, RED_SUM);
       return NestModel::nest({l});
     },
     "PARALLEL (I) ON A(I),\n*TXM$* REDUCTION (SUM(S)),REMOTE_ACCESS (C(I+2))"},
};

TEST_P(ReadTable, DirectiveOfTheNest) {
  const ReadCase& c = GetParam();
  LoopNode nest = c.build(*this);
  EXPECT_EQ(distribute(nest), c.expected) << trace;
  // The remote accesses' own texts are merged away; every read is served.
  const es::ParVersion& v = es::versions()[0][0];
  // The entry stays in the list with an empty text, so the positions of the other directives do
  // not shift.
  for (size_t i = 0; i < v.v_dir_bin.size(); ++i)
    if (v.v_dir_bin[i].data[0] == es::DIR_REMOTE) {
      EXPECT_EQ(v.lines[i], "") << i;
    }
  size_t pos = 0;
  while (pos < v.v_dir_bin.size() && v.v_dir_bin[pos].data[0] != es::DIR_PARALLEL) ++pos;
  // Without a parallel directive pos equals the size, and the lookup below would read past the
  // end.
  ASSERT_LT(pos, v.v_dir_bin.size());
  // The parts are kept in step with the version's codes, so one position serves both lists.
  const VarAccess* mapped = el::directive_parts()[0][pos].mapped;
  ASSERT_NE(mapped, nullptr);
  // The accesses are on the innermost loop, the last of the nest. Scalars have rank 0 and need no
  // renewal or remote access, so they are passed over.
  for (const VarAccess& r : nest.loops.back()->var_access)
    if (r.mode == 'R' && r.var && r.var->rank > 0) {
      EXPECT_TRUE(el::read_served(v, pos, nest, *mapped, r)) << r.var->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadTable, testing::ValuesIn(kReads),
                         [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST_F(ParallelReads, RemoteCodeBeforeTheHeaderWithItsTraceLines) {
  Var* a = array("A", 1);
  Var* c = array("C", 1);
  Loop* l = loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  m.access(l, c, 'R', {m.i(3)});
  EXPECT_EQ(distribute(NestModel::nest({l})), "PARALLEL (I) ON A(I),REMOTE_ACCESS (C(I+3))") << trace;
  // 5, the header's operator, C's index; dimension 0 over I: 0, 1, 3.
  EXPECT_EQ(remote_codes(), (std::vector<std::vector<int>>{{es::DIR_REMOTE, 110, 1, 0, 1, 3}}));
  EXPECT_EQ(es::versions()[0][0].v_dir_bin.back().data[0], es::DIR_PARALLEL);  // the remote access comes first
  // The pieces are looked up one by one, so the test requires their presence and not their order.
  for (const char* line : {"PROBEL oper_id=110\n", "par_access_full=", "par_access_text=A(I)\n",
                           "PARALLEL MAX from routine=", " REMOTE_ACCESS (C(I+3))\n", "ss_fl="})
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
}

// The constants -1 and 1 differ, so no single index text fits both reads, and dimension 0 widens
// to the whole one.
TEST_F(ParallelReads, TwoRemoteReadsOfOneArrayAreOneAccess) {
  Var* a = array("A", 1);
  Var* c = array("C", 1);
  Loop* l = loop(10, "I", body);
  m.access(l, a, 'W', {m.i()});
  m.access(l, c, 'R', {m.i(-1)});
  m.access(l, c, 'R', {m.i(1)});
  EXPECT_EQ(distribute(NestModel::nest({l})), "PARALLEL (I) ON A(I),REMOTE_ACCESS (C(:))") << trace;
  // United: one code, its differing dimension the whole one.
  EXPECT_EQ(remote_codes(), (std::vector<std::vector<int>>{{es::DIR_REMOTE, 110, 1, -1, 0, 0}}));
  EXPECT_NE(trace.find("unite rem dir ->  REMOTE_ACCESS (C(:))\n"), std::string::npos) << trace;
}

TEST_F(ParallelReads, ParallelDirectivesAreCounted) {
  Var* a = array("A", 1);
  Loop* l1 = loop(10, "I", body);
  m.access(l1, a, 'W', {m.i()});
  Loop* l2 = loop(20, "I", body);
  m.access(l2, a, 'W', {m.i()});
  distribute(NestModel::nest({l1}));
  const size_t first = trace.find("ss_fl2=");
  ASSERT_NE(first, std::string::npos) << trace;
  // The counter may already have advanced in earlier tests, so its value is read and not assumed.
  // The 7 skips "ss_fl2=", and the number must be taken before the next call replaces the trace.
  const int n = std::stoi(trace.substr(first + 7));
  distribute(NestModel::nest({l2}));
  // The line end in the searched text keeps a number such as 2 from matching 23.
  EXPECT_NE(trace.find("ss_fl2=" + std::to_string(n + 1) + "\n"), std::string::npos) << trace;
}

TEST_F(ParallelReads, OnArrayIsTheLoopsOwnWhenOneDummyTakesTwoArrays) {
  // CALL VR(3, DUM) and CALL VR(2*NK, X): DUM, the dummy V and X in one group.
  Var* dum = array("DUM", 1);
  Var* x = array("X", 1);
  Var* v = array("V", 1, false);
  v->routine = 2;
  // DUM stands before X in the group, so taking the group's first name would give ON DUM(I). The
  // loop accesses X itself, and that name must win.
  associations().push_back({dum, v, x});
  Loop* l = loop(10, "I", body);
  m.access(l, x, 'W', {m.i()});
  EXPECT_EQ(distribute(NestModel::nest({l})), "PARALLEL (I) ON X(I)") << trace;
}

TEST_F(ParallelReads, ANestWhoseUnitCannotNameItsArrayStaysSequential) {
  Var* a = array("A", 1);
  Var* c = array("C", 1);
  Loop* l = loop(10, "I", body);
  // Changed after loop() has built the loop; the arrays keep their own unit, so neither has a name
  // in unit 2.
  l->routine = 2;  // a called unit with no name for A or C
  m.access(l, a, 'W', {m.i()});
  m.access(l, c, 'R', {m.i(3)});
  EXPECT_EQ(distribute(NestModel::nest({l})), "no PARALLEL") << trace;
  EXPECT_NE(trace.find("MUST BE par_access error\n"), std::string::npos) << trace;
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0].loop, l);
  // C(I+3) would need a remote access, but a refused nest must leave no code for it in the
  // version.
  EXPECT_TRUE(remote_codes().empty());
}

TEST_F(ParallelReads, EveryLoopOfANestWhoseUnitCannotNameItsArrayHasTheReason) {
  Var* a = array("A", 2);
  Loop* outer = loop(10, "J", body);
  Loop* inner = loop(11, "I", outer, true);
  outer->routine = inner->routine = 2;
  m.access(inner, a, 'W', {m.i(), m.j()});
  EXPECT_EQ(distribute(NestModel::nest({outer, inner})), "no PARALLEL") << trace;
  // The refusal concerns the nest as a whole, so each of its two loops gets a record, outer first,
  // with the same text. The second is marked as repeating the type of the one before.
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reasons[0].loop, outer);
  EXPECT_EQ(reasons[1].loop, inner);
  EXPECT_EQ(reasons[1].text, reasons[0].text);
  EXPECT_TRUE(reasons[1].same_type_as_previous);
}

TEST_F(ParallelReads, AShadowEdgeTheUnitCannotNameKeepsTheNestSequentialWithItsReason) {
  // A called unit's loop writes its own A and reads B(I+1), aligned with A,
  // an array the unit has no name for.
  Var* a = array("A", 1);
  Var* b = array("B", 1, true, a);
  // A now belongs to the loop's unit, so the mapping on A succeeds and it is the shadow edge of B
  // that stops the nest.
  a->routine = 2;
  Loop* l = loop(10, "I", body);
  l->routine = 2;
  m.access(l, a, 'W', {m.i()});
  m.access(l, b, 'R', {m.i(1)});
  EXPECT_EQ(distribute(NestModel::nest({l})), "no PARALLEL") << trace;
  ASSERT_EQ(reasons.size(), 1u);
  // The literal is converted to code page 1251 before the comparison, as the reason text is held
  // in that encoding. It ends with the name of the array that could not be named.
  EXPECT_EQ(reasons[0].text, el::cp1251("теневые грани массива не названы в программной единице цикла: B"));
}

}  // namespace
