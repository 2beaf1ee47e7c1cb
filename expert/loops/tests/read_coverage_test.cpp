// Where elements live under a version's codes, and the check of every
// parallel nest's reads before the versions are written.
#include "expert/loops/read_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "expert/loops/element_mapping.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/remote_access.h"
#include "expert/loops/shadow_clauses.h"
#include "expert/loops/tests/nest_model.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
using txm::expert::loops::LoopNode;
using txm::expert::loops::MappedAccess;
using txm::expert::loops::RootIndex;
using txm::expert::loops::VersionMapping;
namespace el = txm::expert::loops;
namespace es = txm::expert::schemes;

class Coverage : public testing::Test {
 public:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    main_routine() = 0;
    es::size_versions(1);
    es::versions()[0].emplace_back();
    es::versions()[0][0].id = 7;
    es::versions()[0][0].template_name = "T7";
    el::directive_parts().assign(1, {});
    body = m.loop(1, "");
  }
  void TearDown() override {
    es::versions().clear();
    el::directive_parts().clear();
    es::array_graph().nodes.clear();
    txm::model::tests::fresh_run_state();
  }
  es::ParVersion& v() { return es::versions()[0][0]; }

  Var* array(const std::string& name, int rank) {
    Var& x = vars().emplace_back(static_cast<int>(vars().size()) + 1);
    x.name = name, x.routine = 1, x.rank = rank, x.priv = 0;
    return &x;
  }
  void code(std::vector<int> data) {
    v().v_dir_bin.push_back(es::BinDir{std::move(data), 0.0f});
    v().lines.push_back("");
  }
  // BLOCK in the dimensions listed.
  void distribute(const Var* x, std::vector<int> blocks) {
    std::vector<int> c = {es::DIR_DISTRIBUTE, var_index(x), x->rank};
    for (int d = 0; d < x->rank; ++d)
      c.push_back(std::find(blocks.begin(), blocks.end(), d) != blocks.end() ? 1 : 0);
    for (int d = 0; d < 2 * x->rank; ++d) c.push_back(1);
    code(c);
  }
  // Per target dimension, first first: (k, a, b), k counted from the
  // aligned array's last dimension (k = rank - own dimension), -1: "*".
  void align(const Var* x, const Var* t, std::vector<std::array<int, 3>> triples) {
    std::vector<int> c = {es::DIR_ALIGN, var_index(x), var_index(t), static_cast<int>(triples.size())};
    for (size_t q = triples.size(); q-- > 0;) c.insert(c.end(), triples[q].begin(), triples[q].end());
    for (int d = 0; d < 2 * x->rank; ++d) c.push_back(1);
    code(c);
  }
  // A parallel-loop code of one loop mapped on `on`, with shadow entries
  // (array, low, high per dimension) and ACROSS entries.
  size_t parallel(const Loop* head, const Var* on, std::vector<std::pair<const Var*, std::vector<int>>> shadows = {},
                  std::vector<std::pair<const Var*, std::vector<int>>> across = {}) {
    std::vector<int> c = {es::DIR_PARALLEL, 0, static_cast<int>(shadows.size()), static_cast<int>(across.size()),
                          head->line, var_index(on), on->rank};
    for (int d = 0; d < on->rank; ++d) c.insert(c.end(), {1, 1, -1});
    c.insert(c.end(), {1, 1, 100, 1});
    for (const auto& [x, w] : shadows) {
      c.insert(c.end(), {1, 0, var_index(x)});
      c.insert(c.end(), w.begin(), w.end());
    }
    for (const auto& [x, w] : across) {
      c.push_back(var_index(x));
      c.insert(c.end(), w.begin(), w.end());
    }
    es::BinDir b{c, 0.0f};
    b.loop = head;
    v().v_dir_bin.push_back(b);
    v().lines.push_back("PARALLEL");
    return v().v_dir_bin.size() - 1;
  }
  void remote(const Loop* head, const Var* x, std::vector<int> triples) {
    es::BinDir b{{es::DIR_REMOTE, 110, var_index(x)}, 0.0f};
    b.data.insert(b.data.end(), triples.begin(), triples.end());
    b.loop = head;
    v().v_dir_bin.push_back(b);
    v().lines.push_back("");
  }
  // A read of C(K), C distributed apart, fetched before the parallel loop
  // at the element K names there; the loop writes K or not.
  const VarAccess* fetched_at_k(Loop* l, Var* mapped, bool loop_writes_k) {
    Var* c = array("C", 1);
    distribute(c, {0});
    Expression* k = m.lin({{1, "K"}});
    es::BinDir own;
    el::remote_triple(own, k, 0, {"I"});
    remote(l, c, own.data);
    parallel(l, mapped);
    if (loop_writes_k) m.access(l, m.var("K", 0), 'W', {});
    return m.access(l, c, 'R', {k});
  }

  NestModel m;
  Loop* body = nullptr;
  Loop* loop_before = nullptr;  // a loop of the body before the one checked
};

TEST_F(Coverage, RootsThroughAlignmentsAndInheritance) {
  Var* a = array("A", 2);
  Var* b = array("B", 2);
  Var* x = array("X", 1);
  Var* dum = array("DUM", 1);
  Var* v1 = array("V", 1);
  Var* w = array("W", 1);
  Var* u = array("U", 1);
  Var* free = array("F", 1);
  distribute(a, {0, 1});
  align(b, a, {{{1, 1, 0}}, {{2, 1, 0}}});  // B(I,J) WITH A(J,I)
  distribute(x, {0});
  distribute(dum, {0});
  code({es::DIR_INHERIT, var_index(v1)});
  code({es::DIR_INHERIT, var_index(w)});
  code({es::DIR_INHERIT, var_index(u)});
  associations().push_back({dum, v1, x});  // one dummy, two actuals apart
  associations().push_back({x, w});
  associations().push_back({b, u});
  const VersionMapping map(v());
  EXPECT_EQ(map.root(a), a);
  EXPECT_EQ(map.root(b), a);
  EXPECT_EQ(map.root(v1), nullptr);
  EXPECT_EQ(map.root(w), x);
  EXPECT_EQ(map.root(u), a);
  EXPECT_EQ(map.root(free), nullptr);

  // B(I+1,J) lies at A(J,I+1).
  const MappedAccess r = map.map(b, {m.i(1), m.j()});
  ASSERT_EQ(r.root, a);
  ASSERT_EQ(r.index.size(), 2u);
  EXPECT_EQ(r.index[0].terms, (std::map<std::string, long long>{{"J", 1}}));
  EXPECT_EQ(r.index[1].terms, (std::map<std::string, long long>{{"I", 1}}));
  EXPECT_EQ(r.index[1].constant, 1);
  EXPECT_EQ(r.own_dim, (std::vector<int>{1, 0}));
}

TEST_F(Coverage, ReplicatedDimensionAndWholeRange) {
  Var* a = array("A", 2);
  Var* v1 = array("V", 1);
  distribute(a, {0, 1});
  align(v1, a, {{{1, 1, 0}}, {{-1, 0, 0}}});  // V(I) WITH A(I,*)
  const VersionMapping map(v());
  const MappedAccess r = map.map(v1, {m.i()});
  ASSERT_EQ(r.index.size(), 2u);
  EXPECT_EQ(r.index[0].kind, RootIndex::linear);
  EXPECT_EQ(r.index[1].kind, RootIndex::any);
  Expression* whole = m.lin({{1, ""}});
  whole->text = ":";
  EXPECT_EQ(map.map(a, {whole, m.j()}).index[0].kind, RootIndex::unknown);
}

struct ServedCase {
  const char* name;
  // Builds the version around loop l (over I, mapped on A(I)) and returns
  // the read.
  std::function<const VarAccess*(Coverage&, Loop* l, Var* a)> build;
  bool served;
};

class ServedTable : public Coverage, public testing::WithParamInterface<ServedCase> {};

const ServedCase kServed[] = {
    {"AlignedAtTheSameIndex",
     [](Coverage& t, Loop* l, Var* a) {
       Var* b = t.array("B", 1);
       t.align(b, a, {{{1, 1, 0}}});
       t.parallel(l, a);
       return t.m.access(l, b, 'R', {t.m.i()});
     },
     true},
    {"ShadowRenewedWideEnough",
     [](Coverage& t, Loop* l, Var* a) {
       Var* b = t.array("B", 1);
       t.align(b, a, {{{1, 1, 0}}});
       t.parallel(l, a, {{b, {0, 2}}});
       return t.m.access(l, b, 'R', {t.m.i(2)});
     },
     true},
    {"ShadowTooNarrow",
     [](Coverage& t, Loop* l, Var* a) {
       Var* b = t.array("B", 1);
       t.align(b, a, {{{1, 1, 0}}});
       t.parallel(l, a, {{b, {0, 1}}});
       return t.m.access(l, b, 'R', {t.m.i(2)});
     },
     false},
    {"ShadowOnTheOtherSide",
     [](Coverage& t, Loop* l, Var* a) {
       Var* b = t.array("B", 1);
       t.align(b, a, {{{1, 1, 0}}});
       t.parallel(l, a, {{b, {0, 1}}});
       return t.m.access(l, b, 'R', {t.m.i(-1)});
     },
     false},
    {"RenewedByAnEarlierLoop",
     [](Coverage& t, Loop* l, Var* a) {
       Var* b = t.array("B", 1);
       t.align(b, a, {{{1, 1, 0}}});
       t.parallel(t.loop_before, a, {{b, {1, 0}}});
       t.parallel(l, a);
       return t.m.access(l, b, 'R', {t.m.i(-1)});
     },
     true},
    {"CarriedByAcross",
     [](Coverage& t, Loop* l, Var* a) {
       t.parallel(l, a, {}, {{a, {1, 0}}});
       return t.m.access(l, a, 'R', {t.m.i(-1)});
     },
     true},
    {"DistributedApart",
     [](Coverage& t, Loop* l, Var* a) {
       Var* c = t.array("C", 1);
       t.distribute(c, {0});
       t.parallel(l, a);
       return t.m.access(l, c, 'R', {t.m.i()});
     },
     false},
    {"DistributedApartAndFetched",
     [](Coverage& t, Loop* l, Var* a) {
       Var* c = t.array("C", 1);
       t.distribute(c, {0});
       t.remote(l, c, {0, 1, 0});
       t.parallel(l, a);
       return t.m.access(l, c, 'R', {t.m.i()});
     },
     true},
    {"FetchedWholeDimension",
     [](Coverage& t, Loop* l, Var* a) {
       Var* c = t.array("C", 1);
       t.distribute(c, {0});
       t.remote(l, c, {-1, 0, 0});
       t.parallel(l, a);
       return t.m.access(l, c, 'R', {t.m.lin({{1, "N"}, {1, ""}, {-1, "I"}})});
     },
     true},
    {"FetchedForAnotherElement",
     [](Coverage& t, Loop* l, Var* a) {
       Var* c = t.array("C", 1);
       t.distribute(c, {0});
       t.remote(l, c, {0, 1, 1});
       t.parallel(l, a);
       return t.m.access(l, c, 'R', {t.m.i()});
     },
     false},
    // C(K) fetched before the loop: the element is the one only while the
    // loop keeps K.
    {"FetchedAtAnIndexTheLoopKeeps", [](Coverage& t, Loop* l, Var* a) { return t.fetched_at_k(l, a, false); }, true},
    {"FetchedAtAnIndexTheLoopWrites", [](Coverage& t, Loop* l, Var* a) { return t.fetched_at_k(l, a, true); }, false},
    {"ReversedReadOfTheMappedArray",
     [](Coverage& t, Loop* l, Var* a) {
       t.parallel(l, a);
       return t.m.access(l, a, 'R', {t.m.lin({{1, "N"}, {1, ""}, {-1, "I"}})});
     },
     false},
    {"NotDistributed",
     [](Coverage& t, Loop* l, Var* a) {
       Var* c = t.array("C", 1);
       t.parallel(l, a);
       return t.m.access(l, c, 'R', {t.m.lin({{1, "N"}, {1, ""}, {-1, "I"}})});
     },
     true},
    {"UndistributedDimension",
     [](Coverage& t, Loop* l, Var* a) {
       Var* c = t.array("C", 2);
       t.align(c, a, {{{2, 1, 0}}});  // C(I,J) WITH A(I): J stays on one processor
       t.parallel(l, a);
       return t.m.access(l, c, 'R', {t.m.i(), t.m.lin({{5, ""}})});
     },
     true},
};

TEST_P(ServedTable, ReadServed) {
  const ServedCase& c = GetParam();
  Var* a = array("A", 1);
  distribute(a, {0});
  loop_before = m.loop(5, "I", body);
  Loop* l = m.loop(10, "I", body);
  const VarAccess* mapped = m.access(l, a, 'W', {m.i()});
  const VarAccess* read = c.build(*this, l, a);
  size_t pos = 0;
  for (size_t q = 0; q < v().v_dir_bin.size(); ++q)
    if (v().v_dir_bin[q].data[0] == es::DIR_PARALLEL && v().v_dir_bin[q].loop == l) pos = q;
  EXPECT_EQ(el::read_served(v(), pos, NestModel::nest({l}), *mapped, *read), c.served);
}

INSTANTIATE_TEST_SUITE_P(Reads, ServedTable, testing::ValuesIn(kServed),
                         [](const testing::TestParamInfo<ServedCase>& i) { return std::string(i.param.name); });

TEST_F(Coverage, AnUncoveredReadStopsTheRunBeforeAnythingIsWritten) {
  Var* a = array("A", 1);
  Var* c = array("C", 1);
  distribute(a, {0});
  distribute(c, {0});
  Loop* l = m.loop(10, "I", body);
  const VarAccess* mapped = m.access(l, a, 'W', {m.i()});
  m.access(l, c, 'R', {m.i()});
  parallel(l, a);
  el::directive_parts()[0].resize(v().v_dir_bin.size());
  el::directive_parts()[0].back().mapped = mapped;
  es::array_graph().nodes.push_back(NestModel::nest({l}));
  // "ERROR: a read of C in parallel loop ... in file ... line 10 of version
  // 7 (T7) is not local, renewed, carried by ACROSS or fetched" on stdout.
  EXPECT_EXIT(el::check_read_coverage(), testing::ExitedWithCode(1), "");
  // Fetched, it passes.
  remote(l, c, {0, 1, 0});
  el::directive_parts()[0].emplace_back();
  testing::internal::CaptureStdout();
  el::check_read_coverage();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("reads of parallel loops served in version 7: 1\n"),
            std::string::npos);
}

}  // namespace
