// Copies of one loop in the merged tree: alike ones share one analysis of
// their nest, and a copy that differs in anything the analysis reads gets
// its own, with the verdict and trace a fresh analysis gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "expert/loops/copy_match.h"
#include "expert/loops/nest_reuse.h"
#include "expert/loops/tests/nest_model.h"

namespace {

using namespace txm::model;
namespace el = txm::expert::loops;
using el::LoopNode;
using el::NestContext;
using el::NestResult;
using el::NestTestReuse;
using txm::expert::loops::tests::NestModel;

// The variables every copy shares.
struct Shared {
  Var* a;  // distributed, written
  Var* b;  // distributed, read
  Var* c;  // local
  Var* s;  // a scalar
};

// One copy under `parent`: DO 10 I / DO 11 J (tightly) with
// A(I) = B(I-1) + S in J, a FLOW of B and a PRIV of S there, and the read
// of B copied up into I as the analyser does.
struct Copy {
  Loop* head;
  Loop* inner;
  LoopNode nest;
};

Copy make_copy(NestModel& m, Loop* parent, const Shared& v) {
  Copy c;
  c.head = m.loop(10, "I", parent);
  c.inner = m.loop(11, "J", c.head, true);
  c.head->oper_ids = {5};
  c.head->oper_lines = {10};
  c.head->header_oper = 5;
  c.inner->oper_ids = {6, 7};
  c.inner->oper_lines = {11, 12};
  c.inner->header_oper = 6;
  VarAccess* w = m.access(c.inner, v.a, 'W', {m.i()});
  w->oper = 7;
  VarAccess* r = m.access(c.inner, v.b, 'R', {m.i(-1)});
  r->oper = 7;
  m.access(c.inner, v.s, 'R', {})->oper = 7;
  m.depend(c.inner, DEP_FLOW, v.b, RED_NONE, {w->id, r->id});
  m.depend(c.inner, DEP_PRIV, v.s);
  VarAccess* up = m.access(c.head, v.b, 'R', {m.i(-1)});
  up->oper = 7;
  up->that = r;
  up->that_loop = c.inner;
  c.nest = NestModel::nest({c.head, c.inner});
  return c;
}

struct Pair {
  NestModel m;
  Shared v;
  Loop* root;
  Copy first, second;
  Pair() {
    v.a = m.var("A", 1, {0});
    v.b = m.var("B", 1, {0});
    v.c = m.var("C", 1);
    v.s = m.var("S", 0, {}, 1);
    root = m.loop(1, "");
    first = make_copy(m, root, v);
    second = make_copy(m, root, v);
    // Copies of one loop keep its records' ids.
    for (Loop* l : {second.head, second.inner}) {
      const Loop* f = l == second.head ? first.head : first.inner;
      l->id = f->id;
      for (size_t k = 0; k < l->var_access.size(); ++k) l->var_access[k].id = f->var_access[k].id;
      for (size_t k = 0; k < l->depends.size(); ++k) {
        l->depends[k].id = f->depends[k].id;
        l->depends[k].usages = f->depends[k].usages;
      }
    }
  }
};

std::vector<const Loop*> subtree(const Loop* l) {
  std::vector<const Loop*> out;
  EXPECT_TRUE(el::subtree_loops(l, 64, out));
  return out;
}

// One thing the analysis reads, changed in the second copy.
struct Change {
  const char* name;
  std::function<void(Pair&)> apply;
};

const Change kChanges[] = {
    {"WrittenArray", [](Pair& p) { p.second.inner->var_access[0].var = p.v.c; }},
    {"ReadIndex", [](Pair& p) { p.second.inner->var_access[1].index = {p.m.i(1)}; }},
    {"AccessMode", [](Pair& p) { p.second.inner->var_access[2].mode = 'W'; }},
    {"AccessOperator", [](Pair& p) { p.second.inner->var_access[0].oper = 6; }},
    {"DependenceKind", [](Pair& p) { p.second.inner->depends[0].kind = DEP_ANTI; }},
    {"DependenceUsages", [](Pair& p) { p.second.inner->depends[0].usages.pop_back(); }},
    {"PrivateDependence", [](Pair& p) { p.second.inner->depends[1].var = p.v.b; }},
    {"InnerLine", [](Pair& p) { p.second.inner->line = 12; }},
    {"InnerOperators", [](Pair& p) { p.second.inner->oper_ids = {6, 8}; }},
    {"NotTightlyNested", [](Pair& p) { p.second.inner->tightly = 0; }},
    {"LoopVariable", [](Pair& p) { p.second.inner->var_name = "K"; }},
    {"InputOutput", [](Pair& p) { p.second.inner->is_io = 1; }},
    {"CopiedUpFromTheHead", [](Pair& p) { p.second.head->var_access[0].that_loop = p.second.head; }},
    {"CopiedUpFromNothing", [](Pair& p) { p.second.head->var_access[0].that = nullptr; }},
    {"LoopBelow", [](Pair& p) { p.m.loop(13, "K", p.second.inner); }},
    {"ExtraAccess", [](Pair& p) { p.m.access(p.second.inner, p.v.c, 'R', {p.m.j()}); }},
};

class CopyChange : public testing::TestWithParam<Change> {};

TEST(CopyMatch, AlikeCopiesMatchThroughTheirOwnRecords) {
  Pair p;
  // Every record of the second copy is its own: equal by value only.
  ASSERT_NE(p.first.inner->var_access[1].index[0], p.second.inner->var_access[1].index[0]);
  EXPECT_TRUE(el::same_subtrees(subtree(p.first.head), subtree(p.second.head)));
}

TEST_P(CopyChange, CopiesNoLongerMatch) {
  Pair p;
  GetParam().apply(p);
  EXPECT_FALSE(el::same_subtrees(subtree(p.first.head), subtree(p.second.head)));
}

// A loop the copy's access was copied up from lies outside both copies:
// the copies match only when it is the same loop.
TEST(CopyMatch, LoopOutsideTheCopiesIsComparedByIdentity) {
  Pair p;
  p.first.head->var_access[0].that_loop = p.root;
  p.second.head->var_access[0].that_loop = p.root;
  EXPECT_TRUE(el::same_subtrees(subtree(p.first.head), subtree(p.second.head)));
  Loop* other = p.m.loop(1, "");
  p.second.head->var_access[0].that_loop = other;
  EXPECT_FALSE(el::same_subtrees(subtree(p.first.head), subtree(p.second.head)));
}

NestContext context() {
  NestContext ctx;
  ctx.offset = [](const VarAccess&, const VarAccess&, int) { return el::Offset{true, 0}; };
  ctx.excuse.distance = nullptr;
  return ctx;
}

struct Analysed {
  NestResult r;
  std::string trace;
};

Analysed through(NestTestReuse& reuse, const LoopNode& nest, const NestContext& ctx) {
  testing::internal::CaptureStdout();
  Analysed a;
  a.r = reuse.test(nest, ctx, true);
  a.trace = testing::internal::GetCapturedStdout();
  return a;
}

Analysed fresh(const LoopNode& nest, const NestContext& ctx) {
  testing::internal::CaptureStdout();
  Analysed a;
  a.r = el::test_nest(nest, ctx);
  a.trace = testing::internal::GetCapturedStdout();
  return a;
}

// The records a verdict names are the nest's own, at the places a fresh
// analysis names.
void expect_same_verdict(const Analysed& got, const Analysed& want) {
  EXPECT_EQ(got.trace, want.trace);
  EXPECT_EQ(got.r.reason, want.r.reason);
  EXPECT_EQ(got.r.flags, want.r.flags);
  EXPECT_EQ(got.r.usage_loop, want.r.usage_loop);
  EXPECT_EQ(got.r.usage_count, want.r.usage_count);
  EXPECT_EQ(got.r.first_usage, want.r.first_usage);
  EXPECT_EQ(got.r.second_usage, want.r.second_usage);
  EXPECT_EQ(got.r.dep, want.r.dep);
  EXPECT_EQ(got.r.unreadable, want.r.unreadable);
  ASSERT_EQ(got.r.excused.size(), want.r.excused.size());
  for (size_t k = 0; k < got.r.excused.size(); ++k) {
    EXPECT_EQ(got.r.excused[k].loop, want.r.excused[k].loop);
    EXPECT_EQ(got.r.excused[k].dep, want.r.excused[k].dep);
    EXPECT_EQ(got.r.excused[k].verdict.by, want.r.excused[k].verdict.by);
  }
  ASSERT_EQ(got.r.read_notes.size(), want.r.read_notes.size());
  for (size_t k = 0; k < got.r.read_notes.size(); ++k) EXPECT_EQ(got.r.read_notes[k].loop, want.r.read_notes[k].loop);
}

TEST(NestTestReuse, AlikeCopyGetsTheFirstVerdictOnItsOwnRecords) {
  Pair p;
  const NestContext ctx = context();
  NestTestReuse reuse;
  const Analysed one = through(reuse, p.first.nest, ctx);
  expect_same_verdict(one, fresh(p.first.nest, ctx));
  ASSERT_EQ(one.r.reason, el::REASON_DEPENDENCE) << one.trace;
  EXPECT_EQ(reuse.reused(), 0u);
  const Analysed two = through(reuse, p.second.nest, ctx);
  EXPECT_EQ(reuse.reused(), 1u);
  expect_same_verdict(two, fresh(p.second.nest, ctx));
  EXPECT_EQ(two.r.dep, &p.second.inner->depends[0]);
}

// The analysis of the changed copy is its own, whatever came first.
TEST_P(CopyChange, ChangedCopyGetsItsOwnAnalysis) {
  Pair p;
  GetParam().apply(p);
  const NestContext ctx = context();
  const Analysed want = fresh(p.second.nest, ctx);
  NestTestReuse reuse;
  through(reuse, p.first.nest, ctx);
  expect_same_verdict(through(reuse, p.second.nest, ctx), want);
  EXPECT_EQ(reuse.reused(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

}  // namespace
