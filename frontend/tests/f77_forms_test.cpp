// Rows of the Fortran 77 forms beyond the plain statements: statement
// functions, ASSIGN and assigned GOTO, alternate returns, ENTRY, and the
// reductions written with IF.
#include <gtest/gtest.h>

#include "chain.h"

namespace txm::frontend {
namespace {

using tests::Chain;

// "from line|to line" of every branches row, in row order.
std::string branch_lines(const Chain& c) {
  return c.one("SELECT a.line || '|' || b.line FROM branches r JOIN operators a ON a.id=r.self JOIN operators b ON "
               "b.id=r.next ORDER BY r.rowid");
}

// "line|name|mode|index texts" of the accesses of the statements on a line.
std::string accesses(const Chain& c, int line) {
  return c.one("SELECT v.T_ident || '|' || COALESCE(u.T_mode, '~') || '|' || COALESCE((SELECT group_concat(e.T_text) "
               "FROM indexes x JOIN expressions e ON e.id=x.expr WHERE x.use=u.id), '') FROM usage u JOIN operators o "
               "ON o.id=u.oper JOIN vars v ON v.id=u.var WHERE o.line=" +
               std::to_string(line) + " ORDER BY u.id");
}

TEST(F77Forms, StatementFunctionsExpandInPlace) {
  Chain c;
  ASSERT_TRUE(c.build({"stmtfunc.for"})) << c.err;
  // The definitions are no statements and no variables.
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line BETWEEN 5 AND 7"), "0");
  EXPECT_EQ(c.one("SELECT T_ident FROM vars ORDER BY id"), "A,B,N,S,I");
  EXPECT_EQ(c.one("SELECT last_var_line FROM routines WHERE id=1"), "7");
  // S = S + F(A(I), A(I+1)): the accesses of the expanded text, still a sum.
  EXPECT_EQ(accesses(c, 9), "S|WRITE|,S|READ|,A|READ|I,I|READ|,A|READ|I+1,I|READ|");
  EXPECT_EQ(c.one("SELECT v.T_ident || '|' || r.T_redop FROM depends d JOIN vars v ON v.id=d.var JOIN dep_redop r ON "
                  "r.depend_id=d.id"),
            "S|sum");
  // B(IDX(I)) = G(A(I)): G calls F; the subscript is linear in I.
  EXPECT_EQ(accesses(c, 10), "B|WRITE|(2*(I)+1),I|READ|,A|READ|I,I|READ|,A|READ|I,I|READ|");
  EXPECT_EQ(c.one("SELECT p.T_pfix FROM postfix p JOIN expressions e ON e.id=p.expr WHERE e.T_text='(2*(I)+1)'"),
            "2;I;*;1;+");
  EXPECT_EQ(c.one("SELECT m.coeff || COALESCE('*' || v.T_ident, '') FROM expressions e JOIN linexpr l ON "
                  "l.expr=e.id JOIN monoms m ON m.id=l.monom LEFT JOIN vars v ON v.id=m.var WHERE "
                  "e.T_text='(2*(I)+1)' ORDER BY l.rowid"),
            "2*I,1");
  // An expanded argument: dummies replaced by the parenthesised actuals.
  EXPECT_EQ(c.one("SELECT e.T_text || '|' || p.T_pfix FROM arguments a JOIN expressions e ON e.id=a.expr JOIN "
                  "postfix p ON p.expr=e.id"),
            "((S)*(3.0)+1.0)|S;3.0;*;1.0;+");
  EXPECT_EQ(c.one("SELECT v.T_ident FROM expr_usage x JOIN usage u ON u.id=x.use JOIN vars v ON v.id=u.var"), "S");
}

TEST(F77Forms, AssignAndAssignedGoto) {
  Chain c;
  ASSERT_TRUE(c.build({"assign.for"})) << c.err;
  // With a list: its labels. Without: every statement label of an ASSIGN
  // in the unit (30 and 40; 100 is a FORMAT).
  EXPECT_EQ(branch_lines(c), "8|11,8|14,9|14,9|11,13|11,13|14");
  // Both GOTOs leave the DO loop.
  EXPECT_EQ(c.one("SELECT l.line || '|' || d.T_type FROM depends d JOIN loops l ON l.id=d.loop"), "6|EXIT");
  EXPECT_EQ(accesses(c, 4), "K|WRITE|");
  EXPECT_EQ(accesses(c, 13), "K|READ|");
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line IN (4, 5, 12, 13)"), "4");
}

TEST(F77Forms, AlternateReturns) {
  Chain c;
  ASSERT_TRUE(c.build({"altret.for"})) << c.err;
  // CALL CHK(X(I), *20, I, *30): the real arguments, numbered as the
  // dummies of CHK are, and a branch to each label.
  EXPECT_EQ(c.one("SELECT a.pos || '|' || e.T_text FROM arguments a JOIN expressions e ON e.id=a.expr ORDER BY a.pos"),
            "1|X(I),2|I");
  EXPECT_EQ(c.one("SELECT d.pos || '|' || v.T_ident FROM dummies d JOIN vars v ON v.id=d.var ORDER BY d.pos"),
            "1|Y,2|K");
  EXPECT_EQ(branch_lines(c), "4|7,4|8");
  EXPECT_EQ(c.one("SELECT l.line || '|' || d.T_type FROM depends d JOIN loops l ON l.id=d.loop"), "3|EXIT");
  // RETURN 1 is a RETURN: it reads nothing but its constant.
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line IN (11, 12)"), "2");
}

}  // namespace
}  // namespace txm::frontend
