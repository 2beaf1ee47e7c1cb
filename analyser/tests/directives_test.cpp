// User directives written as dependence rows marked as the user's: a table
// of cases, each the directive texts before the loop over I and the rows
// and messages they give.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analyser/tests/one_loop.h"
#include "progdb/quote.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

// Loop 3 over J (lines 4 to 5) tightly nested in loop 2; operator 4 its
// header, operator 5 its statement.
void add_tight_inner(OneLoop& p) { p.add_loop(3, 4, 5, J, p.one, p.n, 2, 1, 4); }

// A(I) written, A(I-1) read in the loop over I.
void add_flow_on_a(OneLoop& p) {
  int im1 = p.db.linear("I-1", {{1, I}, {-1, 0}}, "I;1;-");
  p.db.usage(3, A, "WRITE", {p.i});
  p.db.usage(3, A, "READ", {im1});
}

void add_scalar_write(OneLoop& p) { p.db.usage(3, S, "WRITE", {}); }

const char* const kUserRows =
    "SELECT d.id, d.loop, d.T_type, d.var FROM depends d, dep_user u WHERE u.depend_id = d.id ORDER BY d.id";

struct Rows {
  std::string sql;
  std::vector<std::string> rows;
};

struct DirectiveCase {
  const char* name;
  // Directive texts on operator oper (2, the loop's header, unless given).
  std::vector<std::string> directives;
  std::vector<std::string> user_rows;
  std::vector<Rows> more;          // other queries after the run
  std::vector<std::string> trace;  // lines in the output
  void (*more_rows)(OneLoop&) = nullptr;
  int status = 0;
  int oper = 2;
};

void run_case(const DirectiveCase& c) {
  SCOPED_TRACE(c.name);
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    if (c.more_rows) c.more_rows(p);
    for (const std::string& d : c.directives)
      p.db.row("userdir", std::to_string(c.oper) + ", " + std::to_string(c.oper + 1) + ", " + txm::progdb::sql_text(d));
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, c.status) << r.out;
  EXPECT_EQ(query("prog.db", kUserRows), c.user_rows);
  for (const Rows& q : c.more) EXPECT_EQ(query("prog.db", q.sql), q.rows) << q.sql;
  for (const std::string& line : c.trace) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
}

TEST(SorvikDirectives, Table) {
  const DirectiveCase cases[] = {
      {"independ on a two-dimensional array over a tight pair",
       {"CPRG independ(B)"},
       {"0|2|NO_DEP|4", "1|2|NO_DEP|4", "2|3|NO_DEP|4", "3|3|NO_DEP|4"},
       {},
       {"  user_dir independ\n"},
       add_tight_inner},
      {"private and a maxloc reduction with its location",
       {"CPRG private(S)", "CPRG reduction(M(maxloc), L, 1)"},
       {"0|2|PRIV|5", "1|2|RED|8"},
       {{"SELECT depend_id, T_redop FROM dep_redop", {"1|MAXLOC"}},
        {"SELECT depend_id, var_id, dims FROM dep_redloc", {"1|9|1"}},
        // The user's PRIV stands for the analysis' one: S gets its OUT only.
        {"SELECT T_type FROM depends WHERE var=5 ORDER BY id", {"PRIV", "OUT"}}},
       {},
       add_scalar_write},
      {"operation word in any case, and an unknown operation",
       {"CPRG reduction(S, sum, K, xor)"},
       {"0|2|RED|5", "1|2|RED|7"},
       {{"SELECT depend_id, T_redop FROM dep_redop", {"0|SUM"}}},
       {}},
      {"private_all is written as PRIV_ALL", {"CPRG private_all(S)"}, {"0|2|PRIV_ALL|5"}, {}, {}},
      {"a name of no variable and a reduction without operation are skipped",
       {"CPRG private(Q, S)", "CPRG reduction(S)", "CPRG reduction(M, MINLOC)"},
       {"0|2|PRIV|5"},
       {},
       {"Wrong work with user directive - search name Q\n", "Wrong work with user directive - no operation for S\n",
        "Wrong work with user directive - no location for M\n"}},
      {"stops on an unknown word", {"CPRG Private(S)"}, {}, {}, {"unknown directive at line 3\n"}, nullptr, 1},
      {"stops on a location of no variable",
       {"CPRG reduction(M, MAXLOC, QQ, 1)"},
       {},
       {},
       {"wrong work with userdir\n"},
       nullptr,
       1},
      {"a directive before no loop is passed over",
       {"CPRG private(S)"},
       {},
       {},
       {"CPRG not before loop - should handle before\n"},
       nullptr,
       0,
       3},
      {"a user independ suppresses the flow",
       {"CPRG independ(A)"},
       {"0|2|NO_DEP|3"},
       {{"SELECT T_type FROM depends WHERE var=3", {"NO_DEP"}}},
       {"Analyzer found depend (type=REG) loop=3 var=A but user set INDEPEND\n"},
       add_flow_on_a},
  };
  for (const DirectiveCase& c : cases) run_case(c);
}

}  // namespace
