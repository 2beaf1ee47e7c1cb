// User directives written as dependence rows marked as the user's.
#include <gtest/gtest.h>

#include "analyser/tests/one_loop.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

// Loop 3 over J (lines 4 to 5) tightly nested in loop 2; operator 4 its
// header, operator 5 its statement.
void add_tight_inner(OneLoop& p) {
  p.db.row("loops", "3, 4, 5, 0, 6, " + std::to_string(p.one) + ", " + std::to_string(p.n) + ", " +
                        std::to_string(p.one));
  p.db.row("looptree", "3, 2, 1");
  p.db.row("operators", "4, 3, 4");
  p.db.row("operators", "5, 3, 5");
}

std::vector<std::string> user_rows(const std::string& db) {
  return query(db, "SELECT d.id, d.loop, d.T_type, d.var FROM depends d, dep_user u WHERE u.depend_id = d.id ORDER BY d.id");
}

TEST(SorvikDirectives, IndependOnTwoDimensionalArrayOverTightPair) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    add_tight_inner(p);
    p.db.row("userdir", "2, 3, 'CPRG independ(B)'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(user_rows("prog.db"),
            (std::vector<std::string>{"0|2|NO_DEP|4", "1|2|NO_DEP|4", "2|3|NO_DEP|4", "3|3|NO_DEP|4"}));
  EXPECT_TRUE(contains(r.out, "  user_dir independ\n"));
}

TEST(SorvikDirectives, PrivateAndMaxlocReductionWithItsLocation) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("userdir", "2, 3, 'CPRG private(S)'");
    p.db.row("userdir", "2, 3, 'CPRG reduction(M(maxloc), L, 1)'");
    p.db.usage(3, S, "WRITE", {});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(user_rows("prog.db"), (std::vector<std::string>{"0|2|PRIV|5", "1|2|RED|8"}));
  EXPECT_EQ(query("prog.db", "SELECT depend_id, T_redop FROM dep_redop"), std::vector<std::string>{"1|MAXLOC"});
  EXPECT_EQ(query("prog.db", "SELECT depend_id, var_id, dims FROM dep_redloc"), std::vector<std::string>{"1|9|1"});
  // The user's PRIV stands for the analysis' one: S gets its OUT only.
  EXPECT_EQ(query("prog.db", "SELECT T_type FROM depends WHERE var=5 ORDER BY id"),
            (std::vector<std::string>{"PRIV", "OUT"}));
}

TEST(SorvikDirectives, OperationWordInAnyCaseAndUnknownOperation) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("userdir", "2, 3, 'CPRG reduction(S, sum, K, xor)'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(user_rows("prog.db"), (std::vector<std::string>{"0|2|RED|5", "1|2|RED|7"}));
  EXPECT_EQ(query("prog.db", "SELECT depend_id, T_redop FROM dep_redop"), std::vector<std::string>{"0|SUM"});
}

TEST(SorvikDirectives, PrivateAllIsWrittenAsPrivAll) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("userdir", "2, 3, 'CPRG private_all(S)'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(user_rows("prog.db"), std::vector<std::string>{"0|2|PRIV_ALL|5"});
}

TEST(SorvikDirectives, NameOfNoVariableAndReductionWithoutOperationAreSkipped) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("userdir", "2, 3, 'CPRG private(Q, S)'");
    p.db.row("userdir", "2, 3, 'CPRG reduction(S)'");
    p.db.row("userdir", "2, 3, 'CPRG reduction(M, MINLOC)'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(user_rows("prog.db"), std::vector<std::string>{"0|2|PRIV|5"});
  EXPECT_TRUE(contains(r.out, "Wrong work with user directive - search name Q\n"));
  EXPECT_TRUE(contains(r.out, "Wrong work with user directive - no operation for S\n"));
  EXPECT_TRUE(contains(r.out, "Wrong work with user directive - no location for M\n"));
}

TEST(SorvikDirectives, StopsOnUnknownWordAndOnLocationOfNoVariable) {
  struct Case {
    const char* dir;
    const char* message;
  } cases[] = {{"CPRG Private(S)", "unknown directive\n"},
               {"CPRG reduction(M, MAXLOC, QQ, 1)", "wrong work with userdir\n"}};
  for (const Case& c : cases) {
    txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
    {
      OneLoop p("prog");
      p.db.row("userdir", "2, 3, " + txm::progdb::sql_text(c.dir));
    }
    RunResult r = run_sorvik("prog");
    EXPECT_EQ(r.status, 1) << c.dir;
    EXPECT_TRUE(contains(r.out, c.message)) << r.out;
    EXPECT_TRUE(user_rows("prog.db").empty());
  }
}

TEST(SorvikDirectives, DirectiveBeforeNoLoopIsPassedOver) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    p.db.row("userdir", "3, 4, 'CPRG private(S)'");
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "CPRG not before loop - should handle before\n"));
  EXPECT_TRUE(user_rows("prog.db").empty());
}

TEST(SorvikDirectives, UserIndependSuppressesFlow) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  {
    OneLoop p("prog");
    int im1 = p.db.linear("I-1", {{1, I}, {-1, 0}}, "I;1;-");
    p.db.row("userdir", "2, 3, 'CPRG independ(A)'");
    p.db.usage(3, A, "WRITE", {p.i});
    p.db.usage(3, A, "READ", {im1});
  }
  RunResult r = run_sorvik("prog");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(query("prog.db", "SELECT T_type FROM depends WHERE var=3"), std::vector<std::string>{"NO_DEP"});
  EXPECT_TRUE(contains(r.out, "Analyzer found depend (type=REG) loop=3 var=A but user set INDEPEND\n"));
}

}  // namespace
