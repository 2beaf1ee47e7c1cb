// Rows of the Fortran 77 forms beyond the plain statements: statement
// functions, ASSIGN and assigned GOTO, alternate returns, ENTRY, and the
// reductions written with IF.
#include <gtest/gtest.h>

#include "chain.h"

namespace txm::frontend::tests {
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
  // Each logical IF also passes over its GOTO.
  EXPECT_EQ(branch_lines(c), "8|11,8|14,9|14,9|11,13|11,13|14,8|9,9|10");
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
  // The logical IFs of CHK pass over their RETURNs.
  EXPECT_EQ(branch_lines(c), "4|7,4|8,11|12,12|13");
  // The jumps of the alternate returns leave the loop; the STOP leaves the
  // main program's body too, CHK's RETURNs leave nothing.
  EXPECT_EQ(c.one("SELECT l.line || '|' || d.T_type FROM depends d JOIN loops l ON l.id=d.loop"), "1|EXIT,3|EXIT");
  // RETURN 1 is a RETURN: it reads nothing but its constant.
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line IN (11, 12)"), "2");
}

TEST(F77Forms, EntriesAreRoutinesOfTheirOwn) {
  Chain c;
  ASSERT_TRUE(c.build({"entry.for"})) << c.err;
  // An entry's row: its own line and body, the declarations of its unit.
  EXPECT_EQ(c.one("SELECT r.id || '|' || r.T_ident || '|' || r.line || '|' || r.last_var_line || '|' || l.line || "
                  "'|' || l.last_line FROM routines r JOIN loops l ON l.id=r.root ORDER BY r.id"),
            "1|ENT|1|2|1|6,2|INIT|7|8|7|18,3|SCALE|13|8|13|18,4|SUM|19|20|19|27,5|TOTAL|22|20|22|27");
  EXPECT_EQ(c.one("SELECT d.pos || '|' || v.T_ident FROM dummies d JOIN vars v ON v.id=d.var WHERE d.routine=3 "
                  "ORDER BY d.pos"),
            "1|A,2|N,3|F");
  EXPECT_EQ(c.one("SELECT T_ident || '|' || T_type FROM vars WHERE routine=5 ORDER BY id"),
            "A|REAL,N|INTEGER,TOTAL|REAL,I|INTEGER");
  EXPECT_EQ(c.one("SELECT d.array || '|' || e.T_text FROM dims d JOIN expressions e ON e.id=d.high JOIN vars v ON "
                  "v.id=d.array WHERE v.routine=3"),
            "7|N");
  // Calls by the entry's name resolve to it.
  EXPECT_EQ(c.one("SELECT r.T_ident FROM calls k JOIN routines r ON r.id=k.routine ORDER BY k.id"),
            "INIT,SCALE,TOTAL");
  // The body of SCALE is the second loop only; INIT's holds both.
  EXPECT_EQ(c.one("SELECT group_concat(l.line) FROM looptree t JOIN loops l ON l.id=t.self WHERE t.parent=3"), "14");
  EXPECT_EQ(c.one("SELECT group_concat(l.line) FROM looptree t JOIN loops l ON l.id=t.self WHERE t.parent=2"),
            "9,14");
  EXPECT_EQ(c.one("SELECT count(*) FROM operators o JOIN loops l ON l.id=o.loop WHERE l.id=3 OR "
                  "l.id IN (SELECT self FROM looptree WHERE parent=3)"),
            "5");
  // GOTO 10 goes back before the entry: in INIT a branch, in SCALE none;
  // both leave the loop. The sum of TOTAL is found in both routines.
  // The logical IF passes over the GOTO in both.
  EXPECT_EQ(branch_lines(c), "16|11,16|17,16|17");
  EXPECT_EQ(c.one("SELECT r.T_ident || '|' || l.line || '|' || d.T_type FROM depends d JOIN loops l ON l.id=d.loop "
                  "JOIN looptree t ON t.self=l.id JOIN routines r ON r.root=t.parent ORDER BY d.id"),
            "INIT|14|EXIT,SCALE|14|EXIT,SUM|24|RED,TOTAL|24|RED");
}

TEST(F77Forms, ReductionsWrittenWithIf) {
  Chain c;
  ASSERT_TRUE(c.build({"ifred.for"})) << c.err;
  // Logical IF and IF block, each comparison and the mirrored operands;
  // the location stored beside the extreme in either order, with its row.
  // EMAX stores more than the element, FMAX's block stores into B as well,
  // GMAX has an ELSE: no reduction.
  EXPECT_EQ(c.one("SELECT l.line || '|' || v.T_ident || '|' || r.T_redop || COALESCE('|' || lv.T_ident || '|' || "
                  "x.dims, '') FROM depends d JOIN loops l ON l.id=d.loop JOIN vars v ON v.id=d.var JOIN dep_redop r "
                  "ON r.depend_id=d.id LEFT JOIN dep_redloc x ON x.depend_id=d.id LEFT JOIN vars lv ON lv.id=x.var_id "
                  "ORDER BY d.id"),
            "7|AMAX|max,7|AMIN|min,7|BMAX|max,7|BMIN|min,16|CMAX|maxloc|K|1,17|CMAX|maxloc|K|1,25|DMIN|minloc|L|1");
  EXPECT_EQ(c.one("SELECT count(*) FROM depends WHERE T_type<>'RED'"), "0");
}

TEST(F77Forms, AnEntryOfAUnitWithoutDeclarations) {
  Chain c;
  c.write("e.for",
          "      SUBROUTINE S(X)\n"
          "      X = 1.0\n"
          "      ENTRY T(X)\n"
          "      X = X + 1.0\n"
          "      END\n");
  ASSERT_TRUE(c.build({"e.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT T_ident || '|' || line || '|' || last_var_line FROM routines ORDER BY id"), "S|1|1,T|3|1");
  EXPECT_EQ(c.one("SELECT o.line FROM operators o WHERE o.loop=2"), "4,5");
  // A FORMAT before the ENTRY serves the entry's ASSIGN.
  c.write("f.for",
          "      SUBROUTINE F(K)\n"
          "      WRITE (6, 100) K\n"
          "  100 FORMAT (I5)\n"
          "      ENTRY G(K)\n"
          "      ASSIGN 100 TO L\n"
          "      WRITE (6, L) K\n"
          "      END\n");
  ASSERT_TRUE(c.build({"f.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT T_ident FROM routines WHERE line=4"), "G");
}

TEST(F77Forms, PauseIsAPlainStatement) {
  Chain c;
  c.write("p.for",
          "      PROGRAM P\n"
          "      REAL A(10)\n"
          "      DO 10 I = 1, 10\n"
          "         A(I) = 0.0\n"
          "         IF (I .EQ. 5) PAUSE 'half'\n"
          "   10 CONTINUE\n"
          "      PAUSE\n"
          "      PAUSE 7\n"
          "      END\n");
  ASSERT_TRUE(c.build({"p.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line IN (5, 7, 8)"), "3");
  // It resumes where it stood: no jump out of the loop, nothing leaves.
  EXPECT_EQ(c.one("SELECT count(*) FROM depends WHERE T_type='EXIT'"), "0");
  EXPECT_EQ(c.run("Sorvik", "prog"), 0) << c.out;
}

TEST(F77Forms, TheChainRunsOnEveryForm) {
  for (const char* source : {"stmtfunc.for", "assign.for", "altret.for", "entry.for", "ifred.for"}) {
    Chain c;
    ASSERT_TRUE(c.build({source})) << source << "\n" << c.err;
    EXPECT_EQ(c.run("Sorvik", "prog"), 0) << source << "\n" << c.out;
    EXPECT_EQ(c.run("TXM_xp", "prog"), 0) << source << "\n" << c.out;
    EXPECT_NE(c.out.find("End main"), std::string::npos) << source << "\n" << c.out;
  }
}

}  // namespace
}  // namespace txm::frontend::tests
