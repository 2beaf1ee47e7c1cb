// Deadlock deletion, the scheme countdown and its limits, associated
// arrays, ALIGN codes, grouping rows after removed versions and the
// exhaustive enumerator, on models built in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/schemes/align_directives.h"
#include "expert/schemes/deadlocks.h"
#include "expert/schemes/distributed_arrays.h"
#include "expert/schemes/reaches.h"
#include "expert/schemes/enum_distr_dims.h"
#include "expert/schemes/enumeration.h"
#include "expert/schemes/grouping_rows.h"
#include "expert/schemes/scheme_directives.h"
#include "expert/schemes/tests/scheme_test_model.h"
#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

namespace {

// The line after a scheme limit's message, after the count.
const char* kLimitWay =
    " candidate dimensions of the distributed arrays; a grouping stored in var_gr_set, var_gr and var_g and "
    "chosen by an expert_in row distributes only the arrays of its groups\n";

using namespace txm::expert::schemes;
using txm::expert::schemes::tests::SchemeModel;
using txm::model::Var;
using Lines = std::vector<std::string>;

// Counts list entries, not arcs: an arc between two nodes stands in the list of each end, so a
// graph with two arcs gives 4 and removing one arc must lower the count by 2.
size_t arcs_held() {
  size_t n = 0;
  for (const ArcList& l : array_graph().arc_lists) n += l.size();
  return n;
}

// Looks only in x's list. A removal that forgot the other end would still show the arc with the
// nodes swapped, so the tests check the count or that other list as well.
bool holds_arc(const GraphNode* x, const GraphNode* y) {
  for (const GraphArc& a : array_graph().arc_lists[static_cast<size_t>(x->id)])
    if (arc_has_end(a, y)) return true;
  return false;
}

TEST(DeadlockDeletion, ErasesTheLightestArcOfEveryPathBackToTheStartArray) {
  {  // One arc joining two dimensions of one array: found at k=2.
    SchemeModel m;
    Var* A = m.array("A", 2);
    GraphNode* a0 = m.node(A, 0);
    GraphNode* a1 = m.node(A, 1);
    m.arc(a0, a1, 1.0f);
    testing::internal::CaptureStdout();
    delete_deadlocks({Reach{nullptr, {a0, a1}, {}}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Delete Deadlocks\n\n\n!!!reach 0: \n\nk=2\nerase\nerase\nk=2\nk=3\nk=3\n");
    EXPECT_EQ(arcs_held(), 0u);
  }
  {  // A'0 - B'0 - A'1: the lighter arc goes, from both lists.
    SchemeModel m;
    Var* A = m.array("A", 2);
    Var* B = m.array("B", 1);
    GraphNode* a0 = m.node(A, 0);
    GraphNode* a1 = m.node(A, 1);
    GraphNode* b0 = m.node(B, 0);
    // Going from A's dimension 0 through B to A's dimension 1 comes back to A over arcs of weight
    // 2 and 1. Dropping the arc of weight 1 breaks that path, and the four list entries become
    // two.
    m.arc(a0, b0, 2.0f);
    m.arc(b0, a1, 1.0f);
    testing::internal::CaptureStdout();
    delete_deadlocks({Reach{nullptr, {a0, b0, a1}, {}}});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(arcs_held(), 2u);
    EXPECT_TRUE(holds_arc(a0, b0));
    EXPECT_FALSE(holds_arc(b0, a1));
    EXPECT_TRUE(array_graph().arc_lists[static_cast<size_t>(a1->id)].empty());
  }
  {  // A triangle of equal arcs: the arc nearest the start of the path goes.
    SchemeModel m;
    GraphNode* a = m.node(m.array("A", 1), 0);
    GraphNode* b = m.node(m.array("B", 1), 0);
    GraphNode* c = m.node(m.array("C", 1), 0);
    // All weights are equal, so weight alone cannot choose. The path from a runs a, b, c and back
    // to a; its first arc a-b goes and six list entries become four.
    m.arc(a, b, 1.0f);
    m.arc(b, c, 1.0f);
    m.arc(c, a, 1.0f);
    testing::internal::CaptureStdout();
    delete_deadlocks({Reach{nullptr, {a, b, c}, {}}});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(arcs_held(), 4u);
    EXPECT_FALSE(holds_arc(a, b));
    EXPECT_TRUE(holds_arc(b, c));
    EXPECT_TRUE(holds_arc(c, a));
  }
  {  // A chain without a cycle keeps every arc; one member is not searched.
    SchemeModel m;
    GraphNode* a = m.node(m.array("A", 1), 0);
    GraphNode* b = m.node(m.array("B", 1), 0);
    GraphNode* c = m.node(m.array("C", 1), 0);
    m.arc(a, b, 1.0f);
    m.arc(b, c, 3.0f);
    testing::internal::CaptureStdout();
    // The weights 1 and 3 differ here, yet the lighter arc stays because no path returns to an
    // array already left. The reach with the single member c prints its heading and no k= line
    // after it.
    delete_deadlocks({Reach{nullptr, {a, b, c}, {}}, Reach{nullptr, {c}, {}}});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(arcs_held(), 4u);
    EXPECT_EQ(out.substr(out.find("!!!reach 1")), "!!!reach 1: \n\n");
  }
}

std::vector<std::vector<int>> dims_of(const DistrSchemes& s, size_t array) {
  std::vector<std::vector<int>> r;
  for (const DistrScheme& x : s) r.push_back(x.dims[array]);
  return r;
}

TEST(SchemeCountdown, CountsDownFromEveryCandidateDistributed) {
  {  // Candidates in dimensions 0 and 2 of three.
    SchemeModel m;
    Var* A = m.array("A", 3);
    m.node(A, 0);
    m.node(A, 2);
    DistrSchemes s;
    ASSERT_TRUE(count_down_schemes({A->id}, s));
    // A dimension without a graph node is no candidate and holds -1 throughout; a candidate is 1
    // when distributed and 0 when not. Two candidates give 2^2 = 4 schemes, from all ones down to
    // all zeros, with dimension 0 changing before dimension 2.
    EXPECT_EQ(dims_of(s, 0), (std::vector<std::vector<int>>{{1, -1, 1}, {0, -1, 1}, {1, -1, 0}, {0, -1, 0}}));
  }
  {  // The first array's candidate changes fastest; the template variable
     // that repeats B's id is no array of the scheme.
    SchemeModel m;
    Var* A = m.array("A", 1);
    Var* B = m.array("B", 1);
    Var t;
    t.id = B->id;
    t.name = "TXM_XP_TEMP";
    t.routine = -1;
    t.rank = 1;
    txm::model::vars().push_back(t);
    m.node(A, 0);
    m.node(B, 0);
    DistrSchemes s;
    ASSERT_TRUE(count_down_schemes({A->id, B->id}, s));
    ASSERT_EQ(s.front().array.size(), 2u);
    EXPECT_EQ(dims_of(s, 0), (std::vector<std::vector<int>>{{1}, {0}, {1}, {0}}));
    EXPECT_EQ(dims_of(s, 1), (std::vector<std::vector<int>>{{1}, {1}, {0}, {0}}));
  }
}

TEST(SchemeCountdown, LimitsStopTheEnumeration) {
  struct Case {
    int candidates;
    bool ok;
    size_t schemes;
  };
  // Each array brings one candidate, so 10 give 2^10 = 1024 schemes, which is just allowed. With
  // 11 there would be 2048; the enumeration stops at the first scheme past the limit, which leaves
  // 1025 in s and a false result.
  for (const Case& c : {Case{10, true, 1024}, Case{11, false, 1025}}) {
    SchemeModel m;
    std::vector<int> ids;
    for (int k = 0; k < c.candidates; ++k) {
      Var* v = m.array("A" + std::to_string(k), 1);
      m.node(v, 0);
      ids.push_back(v->id);
    }
    DistrSchemes s;
    testing::internal::CaptureStdout();
    bool ok = count_down_schemes(ids, s);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.ok) << c.candidates;
    EXPECT_EQ(s.size(), c.schemes) << c.candidates;
    EXPECT_EQ(out, c.ok ? ""
                        : "Too many schemes (more than 1024)\n" + std::to_string(c.candidates) + kLimitWay)
        << c.candidates;
  }
  // These schemes are default-made and hold no arrays, so only their number is tested: 200 pass
  // and 201 do not. For the same reason the count printed before the limit text is 0 candidate
  // dimensions.
  for (size_t n : {size_t{200}, size_t{201}}) {
    DistrSchemes s(n);
    std::vector<std::vector<int>> of_proc;
    testing::internal::CaptureStdout();
    bool ok = deal_schemes(s, of_proc);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, n == 200) << n;
    EXPECT_EQ(out.find("Scheme 0 - proc 0"), std::string::npos) << n;
    EXPECT_EQ(out.substr(out.find("Total")),
              n == 200 ? "Total Schemes = 200\n"
                       : std::string("Total Schemes = 201\nToo many schemes - need to reduce\n0") + kLimitWay);
  }
}

TEST(AssociatedArrays, FollowTheirLeaderOnceEach) {
  SchemeModel m;
  Var* A = m.array("A", 2);
  Var* B = m.array("B", 1);
  Var* C = m.array("C", 3);
  // D leads the second group, where A only follows. Since D is not in the scheme, it must not be
  // pulled in through A.
  Var* D = m.array("D", 1);
  // A united group may name a member twice; C leads a group not in the scheme.
  txm::model::associations() = {{A, B, nullptr, B, C}, {D, A}};
  DistrScheme s;
  s.array = {A};
  s.dims = {{1, 0}};
  DistrSchemes schemes{s};
  add_associated_arrays(schemes);
  ASSERT_EQ(schemes[0].array, (std::vector<Var*>{A, B, C}));
  // Followers take the leader's flags dimension by dimension. From A's 1 0, B of rank 1 keeps only
  // the 1, and C of rank 3 gets 0 for the dimension A does not have.
  EXPECT_EQ(schemes[0].dims[1], (std::vector<int>{1}));
  EXPECT_EQ(schemes[0].dims[2], (std::vector<int>{1, 0, 0}));
}

// B(own) beside A(main) in the reach way: its text, its WITH slot, its
// triple, and whether a version distributing A gets it.
TEST(AlignDirectives, ItemsAndTriplesOfTheWay) {
  struct Case {
    const char* what;
    // Terms of the two index expressions as coefficient and variable name; an empty name makes the
    // term a constant, so the pairs 1 "I" and 1 "" mean I+1.
    std::vector<std::pair<int, const char*>> own, main;
    const char* text;
    const char* code;
    bool added;
  };
  const Case cases[] = {
      {"identity", {{1, "I"}}, {{1, "I"}}, "ALIGN B(I) WITH A(I)", "2 1 0 1 1 1 0 1 1 ", true},
      {"shifted", {{1, "I"}, {1, ""}}, {{1, "I"}}, "ALIGN B(*) WITH A(*)", "2 1 0 1 -1 0 0 1 1 ", false},
      {"coefficient 0", {{0, "I"}, {1, ""}}, {{1, "I"}}, "ALIGN B(*) WITH A(*)", "2 1 0 1 -1 0 0 1 1 ", false},
  };
  for (const Case& c : cases) {
    SchemeModel m;
    m.main_unit();
    Var* A = m.array("A", 1);
    Var* B = m.array("B", 1);
    GraphNode* a0 = m.node(A, 0);
    GraphNode* b0 = m.node(B, 0);
    GraphArc way;
    // The way runs from the aligned array to the main one: a and expr_1 belong to B, b and expr_2
    // to A, so the two pairs have to be filled in the same order.
    way.a = b0;
    way.b = a0;
    way.weight = 1.0f;
    txm::model::Expression* own = m.lin({});
    txm::model::Expression* main = m.lin({});
    for (const auto& t : c.own) own->monoms.push_back(txm::model::Monom{0, t.first, t.second, nullptr, 1});
    for (const auto& t : c.main) main->monoms.push_back(txm::model::Monom{0, t.first, t.second, nullptr, 1});
    txm::model::expr_to_text(*own);
    txm::model::expr_to_text(*main);
    way.expr_1 = {own};
    way.expr_2 = {main};
    Reaches reaches{Reach{a0, {b0}, {way}}};
    DistrScheme s;
    s.proc = 0;
    s.array = {A};
    s.dims = {{1}};
    std::vector<std::vector<int>> of_proc;
    testing::internal::CaptureStdout();
    of_proc.assign(1, {});
    make_scheme_versions({s}, of_proc, -1);
    // This step adds its line to versions that make_scheme_versions has already put into
    // versions(), so the order of the two calls matters.
    add_align_directives({s}, reaches);
    std::string out = testing::internal::GetCapturedStdout();
    // The code is printed in each case, including those where the version does not get the line;
    // only the line count below tells them apart.
    EXPECT_NE(out.find(std::string("wanna add tmp_bin = ") + c.code + "\n"), std::string::npos) << c.what << out;
    const ParVersion& v = versions()[0].at(0);
    EXPECT_EQ(v.template_name, "txm_xp_0");
    ASSERT_EQ(v.lines.size(), c.added ? 2u : 1u) << c.what;
    ASSERT_EQ(v.v_dir_bin.size(), v.lines.size()) << c.what;
    EXPECT_EQ(v.lines[0], "DISTRIBUTE (BLOCK) :: A");
    if (c.added) { EXPECT_EQ(v.lines[1], c.text) << c.what; }
    if (std::string(c.what) == "coefficient 0") {
      EXPECT_NE(out.find("ALIGN B: index coefficient 0"), std::string::npos) << out;
    }
  }
}

// Loop distribution removes a duplicate version before the rows are
// written: the rows name only the versions left, with consecutive ids.
TEST(GroupingRows, NameOnlyTheVersionsLeft) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  SchemeModel m;
  m.main_unit();
  txm::model::prog_name() = "g";
  ASSERT_EQ(txm::progdb::db_open("g"), 0);
  txm::progdb::db_exec_raw("CREATE TABLE expert_out(id, any_scheme)");
  txm::progdb::db_exec_raw("CREATE TABLE expert_out_info(run, pver, gr_set)");
  // A version with id 4 is already stored, so the new ones must be numbered from 5.
  txm::progdb::db_insert("pvers", "4, 'old', NULL");
  txm::progdb::db_close();
  for (int c = 0; c < 3; ++c) {
    ParVersion v;
    v.scheme = c;
    versions()[0].push_back(v);
  }
  versions()[0].erase(versions()[0].begin() + 1);
  GroupRows g;
  g.has_main = true;
  g.main = {1, 0};
  g.members = {{2, 0}};
  last_grouping().groups = {g, GroupRows{}};
  // One row per scheme, one value per group. After the erase, schemes 0 and 2 stand at positions 0
  // and 1. Scheme 2 must take the third row, -1 -2; a lookup by position in versions() would take
  // the second and write -2 -2.
  last_grouping().distr = {{-1, -2}, {-2, -2}, {-1, -2}};
  {
    txm::progdb::DbSession db(txm::model::prog_name());
    write_grouping_rows();
  }
  EXPECT_EQ(versions()[0][0].id, 5);
  EXPECT_EQ(versions()[0][1].id, 6);
  EXPECT_EQ(txm::testsupport::query_lines("g.db", "SELECT * FROM var_gr_set"), (Lines{"0|0", "1|0"}));
  // Two versions times two groups make four rows, with ids counted on through both versions. Rows
  // 1 and 3 come from the empty GroupRows, so var_g has entries only for 0 and 2: the main and the
  // one member each time.
  EXPECT_EQ(txm::testsupport::query_lines("g.db", "SELECT * FROM var_gr"), (Lines{"0|0|-1", "1|0|-2", "2|1|-1", "3|1|-2"}));
  EXPECT_EQ(txm::testsupport::query_lines("g.db", "SELECT * FROM var_g"), (Lines{"0|1|0", "0|2|0", "2|1|0", "2|2|0"}));
  EXPECT_EQ(txm::testsupport::query_lines("g.db", "SELECT * FROM expert_out"), (Lines{"0|1"}));
  EXPECT_EQ(txm::testsupport::query_lines("g.db", "SELECT * FROM expert_out_info"), (Lines{"0|5|0", "0|6|1"}));
}

TEST(ExhaustiveEnumerator, AssignsDimensionsToGridDimensions) {
  SchemeModel m;
  Var* C = m.array("C", 2);
  // The lower bound of dimension 1 is left unset, and its extent still comes out as 20, as if it
  // began at 1; dimension 0 gives 10 - 1 + 1 = 10.
  C->hi[1] = m.lin({{20, ""}});
  C->low[0] = m.lin({{1, ""}});
  C->hi[0] = m.lin({{10, ""}});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(enum_distr_dims());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("var 1.C dim=0   10\nvar 1.C dim=1   20\nmax_rank=2   dims=2 max_count=4\n"), std::string::npos)
      << out;
  // Each of the two dimensions is either 0 or -1, which gives 2^2 = 4 vectors, and only the one
  // with -1 everywhere is refused.
  EXPECT_NE(out.find("\ncurr_rank=1\n0 0 \n-1 0 \n0 -1 \n-1 -1 bad\nGood 3 of 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1 0 DISTR = 1.C = MAIN = 1.C     max_proc_set= 10 =\n"), std::string::npos) << out;
  // In these lines grid dimensions count from 1 and 0 means not distributed. In 2 1, dimension 0
  // of extent 10 goes to grid dimension 2 and dimension 1 of extent 20 to grid dimension 1, hence
  // the limits 20 10. In 1 0 on a grid of two, the second grid dimension gets nothing, so its
  // limit is 0 and C is no main.
  EXPECT_NE(out.find("\n2 1 DISTR = 1.C = MAIN = 1.C     max_proc_set= 20 10 =\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1 0 DISTR = 1.C = MAIN =     max_proc_set= 10 0 =\n"), std::string::npos) << out;
  // Two dimensions of one array may not share a grid dimension.
  EXPECT_EQ(out.find("\n1 1 DISTR"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 8), "Total 7\n") << out;
}

TEST(ExhaustiveEnumerator, StaysWithinItsBound) {
  SchemeModel m;
  for (int k = 0; k < 3; ++k) m.array("A" + std::to_string(k), 2, 10);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(enum_distr_dims(32));  // 2^6 vectors
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(out.find("Too many")), "Too many dimension vectors to enumerate (more than 32)\n");
  testing::internal::CaptureStdout();
  // The 64 vectors fit within 100, so the refusal comes later, after the heading for rank 2, where
  // 64 * 2^6 would be 4096.
  EXPECT_FALSE(enum_distr_dims(100));  // 64 vectors, then 64 * 2^6 placements at rank 2
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\ncurr_rank=2\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.find("Too many")), "Too many dimension vectors to enumerate (more than 100)\n");
}

}  // namespace

namespace {

TEST(UserWays, EveryReachTakesAnotherIndexVariable) {
  SchemeModel m;
  Var* A = m.array("A", 2);
  Var* B = m.array("B", 2);
  GraphNode* a0 = m.node(A, 0);
  GraphNode* a1 = m.node(A, 1);
  GraphNode* b0 = m.node(B, 0);
  GraphNode* b1 = m.node(B, 1);
  m.lin({{1, "I"}});
  m.lin({{2, "I"}, {1, ""}});  // two monoms: never a way's expression
  Reaches reaches{Reach{a0, {a0, b0}, {}}, Reach{a1, {a1, b1}, {}}};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(build_user_ways(reaches));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reach way cannot find expr for its use\n");

  m.lin({{1, "J"}});
  // The same reaches go in again after the failed call. The second reach must end with one arc per
  // member, a1's at 0 and b1's at 1, with no leftovers beside them.
  EXPECT_TRUE(build_user_ways(reaches));
  ASSERT_EQ(reaches[1].arcs.size(), 2u);
  EXPECT_EQ(reaches[0].arcs[1].expr_1.front()->text, "I");
  EXPECT_EQ(reaches[1].arcs[1].expr_1.front()->text, "J");
  EXPECT_EQ(reaches[1].arcs[0].weight, 0.0f);  // the main's own way
  EXPECT_EQ(reaches[1].arcs[1].weight, 1.0f);
}

TEST(Reaches, PrivateArraysLeaveAndEmptyReachesGo) {
  SchemeModel m;
  Var* A = m.array("A", 1);
  Var* P = m.array("P", 1);
  Var* Q = m.array("Q", 1);
  P->has_priv_depend = 1;
  Q->has_priv_depend = 1;
  GraphNode* a = m.node(A, 0);
  GraphNode* p = m.node(P, 0);
  GraphNode* q = m.node(Q, 0);
  m.arc(a, p, 1.0f);
  testing::internal::CaptureStdout();
  Reaches reaches = first_reaches();
  // a and p are joined by an arc and q stands alone, which makes two reaches. Dropping p shortens
  // the first; dropping q empties the second, and that one goes.
  EXPECT_EQ(reaches.size(), 2u);
  drop_private_arrays(reaches);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(reaches.size(), 1u);
  EXPECT_EQ(reaches[0].nodes, (std::vector<GraphNode*>{a}));
  EXPECT_NE(out.find("Array Q is private in one loop - so we make it replicated (euristik)\n"), std::string::npos);
  (void)q;
}

// Reaches that empty go, the rest keep their order, their members theirs,
// and each private member's line comes in that order.
TEST(Reaches, DroppingKeepsTheOrderOfReachesAndMembers) {
  SchemeModel m;
  Var* A = m.array("A", 1);
  Var* B = m.array("B", 1);
  Var* C = m.array("C", 1);
  Var* P = m.array("P", 1);
  Var* Q = m.array("Q", 1);
  P->has_priv_depend = 1;
  Q->has_priv_depend = 1;
  GraphNode* a = m.node(A, 0);
  GraphNode* b = m.node(B, 0);
  GraphNode* c = m.node(C, 0);
  GraphNode* p = m.node(P, 0);
  GraphNode* q = m.node(Q, 0);
  Reaches reaches(5);
  reaches[0].nodes = {p};
  reaches[1].nodes = {a, q, b, p};
  reaches[2].nodes = {q, p};
  reaches[3].nodes = {c};
  reaches[4].nodes = {p};
  reaches[3].main = c;
  testing::internal::CaptureStdout();
  drop_private_arrays(reaches);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(reaches.size(), 2u);
  EXPECT_EQ(reaches[0].nodes, (std::vector<GraphNode*>{a, b}));
  EXPECT_EQ(reaches[1].nodes, (std::vector<GraphNode*>{c}));
  EXPECT_EQ(reaches[1].main, c);
  const std::string line_p = "Array P is private in one loop - so we make it replicated (euristik)\n";
  const std::string line_q = "Array Q is private in one loop - so we make it replicated (euristik)\n";
  // Reach by reach: p; then q, p; then q, p; reach 3 prints nothing; then p. A member held by
  // several reaches is reported for each of them.
  EXPECT_EQ(out, line_p + line_q + line_p + line_q + line_p + line_p);
}

// B shares A's storage: B's node joins A's reach without a flood, and the
// recalculation floods through it to C.
TEST(Reaches, AssociatedArraysJoinAndTheRecalculationFloodsThroughThem) {
  SchemeModel m;
  Var* A = m.array("A", 1);
  Var* B = m.array("B", 1);
  Var* C = m.array("C", 1);
  B->assoc_group = A->assoc_group;
  txm::model::associations() = {{A, B}};
  GraphNode* a = m.node(A, 0);
  GraphNode* b = m.node(B, 0);
  GraphNode* c = m.node(C, 0);
  m.arc(b, c, 1.0f);
  testing::internal::CaptureStdout();
  Reaches first = first_reaches();
  Reaches again = recalculated_reaches();
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].nodes, (std::vector<GraphNode*>{a, b}));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].nodes, (std::vector<GraphNode*>{a, c}));
  // The member list grows while it is walked: it has 1 node when B's arcs are followed and 2 once
  // C has been added, as "0 of 1" and "1 of 2" show. B serves only as a bridge here and is not a
  // member afterwards.
  EXPECT_EQ(out.substr(out.find("Reach total recalc")),
            "Reach total recalc\nNode 1.A dim 0 was not in reach yet\nnode j=0 of 1 in reach 0\n"
            "add nodes connected to 1.B dim=0 to reach=0\nadd done\nnode j=1 of 2 in reach 0\n"
            "add nodes connected to 1.C dim=0 to reach=0\n");
}

}  // namespace
