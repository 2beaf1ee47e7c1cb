// Dependence rows of single loops, on databases written row by row: a table
// of cases, each the accesses of the loop over I and the rows they give.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analyser/tests/one_loop.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

// An index expression besides the fixture's "1", "N" and "I".
struct Expr {
  const char* text;
  std::vector<std::pair<int, int>> terms;
  const char* postfix;
};

// A usage of operator oper (3 is the statement of the loop over I), its
// indexes by expression text.
struct Access {
  int var;
  const char* mode;
  std::vector<std::string> index;
  int oper = 3;
};

// The rows of a query on the database after the run.
struct Rows {
  std::string sql;
  std::vector<std::string> rows;
};

Rows deps_of(int var, std::vector<std::string> rows) {
  return {"SELECT id, loop, T_type FROM depends WHERE var=" + std::to_string(var) + " ORDER BY id", std::move(rows)};
}

struct DependenceCase {
  const char* name;
  std::vector<Expr> exprs;
  std::vector<Access> accesses;
  std::vector<Rows> expect;
  std::vector<std::string> trace;  // lines in the output
  void (*more_rows)(OneLoop&) = nullptr;
};

// Loop 3 over I at lines 6 to 8 with both bounds N; operator 5 its statement.
void add_loop_of_equal_bounds(OneLoop& p) { p.add_loop(3, 6, 8, I, p.n, p.n, 1, 0, 4); }

const Expr kIm1{"I-1", {{1, I}, {-1, 0}}, "I;1;-"};
const Expr kJ{"J", {{1, J}}, ""};

void run_case(const DependenceCase& c) {
  SCOPED_TRACE(c.name);
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    std::vector<std::pair<std::string, int>> ids{{"1", p.one}, {"N", p.n}, {"I", p.i}};
    for (const Expr& e : c.exprs)
      ids.emplace_back(e.text, p.db.linear(e.text, e.terms, e.postfix));
    if (c.more_rows) c.more_rows(p);
    for (const Access& a : c.accesses) {
      std::vector<int> index;
      for (const std::string& text : a.index)
        for (const auto& id : ids)
          if (id.first == text) index.push_back(id.second);
      ASSERT_EQ(index.size(), a.index.size()) << "an index names no expression of the case";
      p.db.usage(a.oper, a.var, a.mode, index);
    }
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const Rows& q : c.expect) EXPECT_EQ(query("prog.db", q.sql), q.rows) << q.sql;
  for (const std::string& line : c.trace) EXPECT_TRUE(contains(r.out, line + "\n")) << line << "\n" << r.out;
}

TEST(SorvikDependence, Table) {
  const DependenceCase cases[] = {
      {"same element in one iteration gives no row",
       {},
       {{A, "WRITE", {"I"}}, {A, "READ", {"I"}}},
       {deps_of(A, {}),
        // The loop's own variable: OUT and a maybe-private PRIV.
        deps_of(I, {"0|2|OUT", "1|2|PRIV"}),
        {"SELECT depend_id FROM dep_maybe", {"1"}}},
       {}},
      {"previous element gives a flow, anti and regular triple",
       {kIm1},
       {{A, "WRITE", {"I"}}, {A, "READ", {"I-1"}}},
       {deps_of(A, {"0|2|FLOW", "1|2|ANTI", "2|2|REG"}),
        {"SELECT min(depend_id) FROM dep_maybe", {"2"}},
        {"SELECT depend_id, usage_id FROM dep_usage WHERE depend_id=2", {"2|1", "2|2"}}},
       {"out FLOW ANTI RW!! loop=3 var=A dim=1"}},
      {"write not indexed by the loop gives OUT",
       {kJ},
       {{A, "WRITE", {"J"}}},
       {deps_of(A, {"0|2|OUT"}), {"SELECT depend_id FROM dep_maybe WHERE depend_id=0", {"0"}}},
       {}},
      {"scalar written twice gives OUT and PRIV",
       {},
       {{S, "WRITE", {}}, {S, "WRITE", {}}},
       {deps_of(S, {"0|2|OUT", "1|2|PRIV"}), {"SELECT depend_id FROM dep_maybe WHERE depend_id<2", {"1"}}},
       {}},
      // A(I+K) written and A(I) read touch one element in two iterations.
      {"offset test looks at the terms of both accesses",
       {{"I+K", {{1, I}, {1, K}}, "I;K;+"}},
       {{A, "WRITE", {"I+K"}}, {A, "READ", {"I"}}},
       {deps_of(A, {"0|2|FLOW", "1|2|ANTI", "2|2|REG"})},
       {}},
      // A whole-array read has fewer indexes than the rank: any element.
      {"access with fewer indexes than the rank is unknown",
       {kJ},
       {{B, "WRITE", {"I", "J"}}, {B, "READ", {"I"}}},
       {deps_of(B, {"0|2|FLOW", "1|2|ANTI", "2|2|REG"})},
       {}},
      {"constant distance in another dimension rules out",
       {kJ, {"J+1", {{1, J}, {1, 0}}, "J;1;+"}},
       {{B, "WRITE", {"I", "J"}}, {B, "READ", {"I", "J+1"}}},
       {deps_of(B, {})},
       {}},
      {"loop with equal bound texts records nothing",
       {},
       {{S, "WRITE", {}, 5}},
       {{"SELECT id FROM depends WHERE loop=3", {}}, {"SELECT count(*) FROM loop_info_type", {"10"}}},
       {},
       add_loop_of_equal_bounds},
  };
  for (const DependenceCase& c : cases) run_case(c);
}

}  // namespace
