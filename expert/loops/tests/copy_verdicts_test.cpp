#include "expert/loops/copy_verdicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/loops/cp1251.h"
#include "expert/loops/tests/nest_model.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using txm::expert::loops::tests::NestModel;
using txm::expert::loops::cp1251;
using txm::expert::schemes::BinDir;
using txm::expert::schemes::DIR_PARALLEL;
using txm::expert::schemes::DIR_REMOTE;
using txm::expert::schemes::ParVersion;
namespace el = txm::expert::loops;
namespace m = txm::model;

// A body with two copies of one loop (the same id), as two calls of its
// unit leave them in the merged tree, and a loop of its own.
struct TwoCopies {
  TwoCopies() {
    body = nm.loop(1, "");
    first = nm.loop(20, "I", body);
    second = nm.loop(20, "I", body);
    second->id = first->id;
    other = nm.loop(30, "I", body);
    copies = el::tree_copies(body);
  }
  // A parallel loop's remote access, placed right before its directive.
  void remote(const m::Loop* loop, const std::string& text) {
    BinDir c;
    c.data = {DIR_REMOTE, 50, 0, -1, 0, 0};
    c.loop = loop;
    v.v_dir_bin.push_back(c);
    v.lines.push_back(text);
  }
  void parallel(const m::Loop* loop, const std::string& text) {
    BinDir c;
    c.data = {DIR_PARALLEL, 0, 0, 0, loop->line};
    c.loop = loop;
    v.v_dir_bin.push_back(c);
    v.lines.push_back(text);
  }
  NestModel nm;
  m::Loop* body;
  m::Loop* first;
  m::Loop* second;
  m::Loop* other;
  el::TreeCopies copies;
  ParVersion v;
};

TEST(CopyVerdicts, TreeCopiesGroupTheRecordsOfOneId) {
  TwoCopies t;
  ASSERT_EQ(t.copies.at(t.first->id).size(), 2u);
  EXPECT_EQ(t.copies.at(t.first->id)[1], t.second);
  EXPECT_EQ(t.copies.at(t.other->id).size(), 1u);
}

TEST(CopyVerdicts, CopiesDifferUnlessEachHasTheSameDirective) {
  const struct {
    const char* name;
    const char* first;   // the first copy's text, null for no directive
    const char* second;  // the second copy's
    bool differ;
  } cases[] = {
      {"both the same", "PARALLEL (I) ON A(I)", "PARALLEL (I) ON A(I)", false},
      {"one without", "PARALLEL (I) ON A(I)", nullptr, true},
      {"the other without", nullptr, "PARALLEL (I) ON A(I)", true},
      {"other clauses", "PARALLEL (I) ON A(I)", "PARALLEL (I) ON A(I),\n*TXM$* ACROSS (A(1:0))", true},
      {"neither", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    TwoCopies t;
    t.parallel(t.other, "PARALLEL (I) ON B(I)");  // a loop of one record never differs
    if (c.first) t.parallel(t.first, c.first);
    if (c.second) t.parallel(t.second, c.second);
    const std::vector<int> expected = c.differ ? std::vector<int>{t.first->id} : std::vector<int>{};
    EXPECT_EQ(el::differing_copies(t.v, t.copies), expected) << c.name;
  }
}

// The remote accesses of a copy's reads join its directive later: copies
// compare as they will be written.
TEST(CopyVerdicts, CopiesCompareWithTheirRemoteAccesses) {
  const struct {
    const char* name;
    const char* first_remote;  // before the first copy's directive; null for none
    const char* second_remote;
    bool differ;
  } cases[] = {
      {"neither fetches", nullptr, nullptr, false},
      {"both fetch alike", " REMOTE_ACCESS (B(N+1-I))", " REMOTE_ACCESS (B(N+1-I))", false},
      {"one fetches", " REMOTE_ACCESS (B(N+1-I))", nullptr, true},
      {"they fetch otherwise", " REMOTE_ACCESS (B(N+1-I))", " REMOTE_ACCESS (B(:))", true},
  };
  for (const auto& c : cases) {
    TwoCopies t;
    if (c.first_remote) t.remote(t.first, c.first_remote);
    t.parallel(t.first, "PARALLEL (I) ON A(I)");
    if (c.second_remote) t.remote(t.second, c.second_remote);
    t.parallel(t.second, "PARALLEL (I) ON A(I)");
    const std::vector<int> expected = c.differ ? std::vector<int>{t.first->id} : std::vector<int>{};
    EXPECT_EQ(el::differing_copies(t.v, t.copies), expected) << c.name;
  }
}

// The reason names each copy's calls, outermost first: one copy through
// MAIN's two calls of A and A's call, the other directly from MAIN.
TEST(CopyVerdicts, TheReasonNamesTheChainOfCallsOfEachCopy) {
  txm::model::tests::fresh_run_state();
  m::Routine& main = m::routines().emplace_back();
  main.id = 1, main.name = "MAIN";
  m::Routine& a = m::routines().emplace_back();
  a.id = 2, a.name = "A";
  m::Loop& main_body = m::loops().emplace_back();
  main_body.id = 1, main_body.routine = 1, main_body.oper_ids = {100, 101}, main_body.oper_lines = {10, 11};
  m::Loop& a_loop = m::loops().emplace_back();
  a_loop.id = 2, a_loop.routine = 2, a_loop.oper_ids = {200, 201}, a_loop.oper_lines = {3, 4};
  m::Call& to_a = m::calls().emplace_back();
  to_a.oper = 100;
  m::Call& to_sub = m::calls().emplace_back();
  to_sub.oper = 101;
  m::Call& from_a = m::calls().emplace_back();
  from_a.oper = 201;

  NestModel nm;
  m::Loop* body = nm.loop(1, "");
  m::Loop* a_copy = nm.loop(3, "J", body);
  a_copy->via_calls = {&to_a};
  m::Loop* deep = nm.loop(20, "I", a_copy);
  deep->via_calls = {&from_a};
  m::Loop* direct = nm.loop(20, "I", body);
  direct->via_calls = {&to_sub};
  EXPECT_EQ(el::calls_of_copies({deep, direct}),
            cp1251("MAIN, строка 10 -> A, строка 4; MAIN, строка 11"));

  std::vector<el::ReasonRecord> out;
  testing::internal::CaptureStdout();
  el::copies_reason({deep, direct}, out);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].loop, deep);
  EXPECT_EQ(out[0].fixed_type, 0);
  EXPECT_EQ(out[0].text, cp1251("разные директивы при вызовах: MAIN, строка 10 -> A, строка 4; MAIN, строка 11"));
  txm::model::tests::fresh_run_state();
}

}  // namespace
