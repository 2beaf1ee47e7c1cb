// Stand-alone remote accesses that a parallel nest's iterations would run.
#include "expert/loops/nested_directives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/loops/tests/nest_model.h"

namespace {

using txm::expert::loops::tests::NestModel;
using txm::expert::schemes::BinDir;
using txm::expert::schemes::DIR_PARALLEL;
using txm::expert::schemes::DIR_REMOTE;
using txm::expert::schemes::ParVersion;
namespace el = txm::expert::loops;
namespace m = txm::model;

// A parallel J loop (header operator 10, statement 11) holding the merged
// loop of a called unit (header 20, statement 21); a sequential loop
// outside it (header 30).
struct Nest {
  Nest() {
    body = nm.loop(1, "");
    j = nm.loop(5, "J", body);
    j->header_oper = 10, j->oper_ids = {10, 11};
    callee = nm.loop(20, "I", j);
    callee->header_oper = 20, callee->oper_ids = {21};
    outside = nm.loop(30, "I", body);
    outside->header_oper = 30, outside->oper_ids = {31};
    code({DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (J) ON X(*,J)", j);
  }
  void code(std::vector<int> data, const std::string& text, const m::Loop* loop) {
    BinDir c;
    c.data = std::move(data);
    c.loop = loop;
    v.v_dir_bin.push_back(c);
    v.lines.push_back(text);
  }
  void remote(int oper, const std::string& text) { code({DIR_REMOTE, oper, 0, -1, 0, 0}, text, nullptr); }
  NestModel nm;
  m::Loop *body, *j, *callee, *outside;
  ParVersion v;
};

TEST(NestedDirectives, ARemoteAccessBeforeALoopOrAStatementInsideTheNest) {
  for (int oper : {20, 21, 11}) {
    Nest t;
    t.remote(oper, "REMOTE_ACCESS (D(:))");
    const std::vector<el::NestedRemote> found = el::remote_inside_parallel_loops(t.v);
    ASSERT_EQ(found.size(), 1u) << oper;
    EXPECT_EQ(found[0].head, t.j);
    EXPECT_EQ(found[0].code, 1u);
    EXPECT_EQ(found[0].oper, oper);
  }
}

TEST(NestedDirectives, TheNestsOwnClauseAndAccessesOutsideItRunNoneInside) {
  Nest t;
  t.remote(10, " REMOTE_ACCESS (Y(:,J))");  // the nest's own clause, before its header
  t.remote(10, "REMOTE_ACCESS (Y(:,:))");   // made before the header by an enclosing nest
  t.remote(31, "REMOTE_ACCESS (D(:))");     // a loop outside the nest
  t.remote(11, "");                        // a text merged away
  EXPECT_TRUE(el::remote_inside_parallel_loops(t.v).empty());
}

// Of several, the first in the codes that the nest runs, whatever loop of
// the nest runs it.
TEST(NestedDirectives, TheFirstRemoteAccessTheNestRuns) {
  Nest t;
  t.remote(31, "REMOTE_ACCESS (D(:))");
  t.remote(21, "REMOTE_ACCESS (E(:))");
  t.remote(11, "REMOTE_ACCESS (F(:))");
  t.remote(21, "REMOTE_ACCESS (G(:))");
  const std::vector<el::NestedRemote> found = el::remote_inside_parallel_loops(t.v);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].head, t.j);
  EXPECT_EQ(found[0].code, 2u);
  EXPECT_EQ(found[0].oper, 21);
}

}  // namespace
