// The rows that parse + Merrow write for small programs.
#include <gtest/gtest.h>

#include "chain.h"
#include "progdb/quote.h"

namespace txm::frontend::tests {
namespace {

using tests::Chain;

// Texts of an expression column of loops: "first:last:step".
std::string bounds(const Chain& c, int line) {
  return c.one(
      "SELECT (SELECT T_text FROM expressions WHERE id=l.first) || ':' || (SELECT T_text FROM expressions WHERE "
      "id=l.last) || ':' || (SELECT T_text FROM expressions WHERE id=l.step) FROM loops l WHERE line=" +
      std::to_string(line));
}

// Linear form of an expression text (first such expression): "c*VAR c".
std::string linear(const Chain& c, const std::string& text) {
  return c.one("SELECT m.coeff || COALESCE('*' || v.T_ident, '') FROM expressions e JOIN linexpr l ON l.expr=e.id "
               "JOIN monoms m ON m.id=l.monom LEFT JOIN vars v ON v.id=m.var WHERE e.id=(SELECT min(id) FROM "
               "expressions WHERE T_text=" + progdb::sql_text(text) + ") ORDER BY l.rowid");
}

TEST(ProgramRows, JacobiWithParameterSizes) {
  Chain c;
  c.write("jacobi.for", tests::fixture_text("../../../examples/jacobi/jacobi.for"));
  ASSERT_TRUE(c.build({"jacobi.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT * FROM files"), "1|jacobi.for");
  EXPECT_EQ(c.one("SELECT id, T_ident, file, line, root FROM routines"), "1|JACOBI|1|1|1");
  EXPECT_EQ(c.one("SELECT * FROM program_atr"), "1|MAIN");
  EXPECT_EQ(c.one("SELECT * FROM classes"), "1|default|values of the integer PARAMETER constants");
  EXPECT_EQ(c.one("SELECT v.T_ident, s.value FROM classizes s JOIN vars v ON v.id=s.var"), "N|100,ITMAX|50");
  EXPECT_EQ(c.one("SELECT T_ident, T_type, dims FROM vars WHERE T_ident IN ('A','EPS','IT') ORDER BY T_ident"),
            "A|REAL|2,EPS|REAL|0,IT|INTEGER|0");
  // A(N,N): default lower bounds "1".
  EXPECT_EQ(c.one("SELECT d.dim, lo.T_text, hi.T_text FROM dims d JOIN expressions lo ON lo.id=d.low JOIN "
                  "expressions hi ON hi.id=d.high WHERE d.array=(SELECT id FROM vars WHERE T_ident='A')"),
            "1|1|N,2|1|N");
  // The body is loop 1 without bounds; DO loops follow with their bounds.
  EXPECT_EQ(c.one("SELECT * FROM loops WHERE id=1"), "1|1|33|1|~|~|~|~");
  EXPECT_EQ(bounds(c, 19), "2:N-1:1");
  EXPECT_EQ(linear(c, "N-1"), "1*N,-1");
  EXPECT_EQ(c.one("SELECT p.T_pfix FROM postfix p JOIN expressions e ON e.id=p.expr WHERE e.T_text='N-1' LIMIT 1"),
            "N;1;-");
  // Shared terminals: J/I nests are tight, the IT loop is not.
  EXPECT_EQ(c.one("SELECT l.line, t.tightly FROM looptree t JOIN loops l ON l.id=t.self ORDER BY l.line"),
            "1|0,8|0,9|1,17|0,19|0,20|1,24|0,25|1");
  EXPECT_EQ(c.one("SELECT count(*) FROM looptree WHERE parent IS NULL"), "1");
  // MAX reduction of EPS on both loops of the nest, EXIT on the IT loop.
  EXPECT_EQ(c.one("SELECT l.line, d.T_type, COALESCE(v.T_ident,'~'), COALESCE(r.T_redop,'~') FROM depends d JOIN "
                  "loops l ON l.id=d.loop LEFT JOIN vars v ON v.id=d.var LEFT JOIN dep_redop r ON r.depend_id=d.id "
                  "ORDER BY d.id"),
            "17|EXIT|~|~,19|RED|EPS|max,20|RED|EPS|max");
  // Operators: every executable statement with CONTINUE and END, not FORMAT.
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line=29"), "0");
  EXPECT_EQ(c.one("SELECT l.line FROM operators o JOIN loops l ON l.id=o.loop WHERE o.line IN (20, 21, 33)"),
            "20,20,1");
  // The IF block's transfers (past ELSE, then to ENDIF), the GOTO out of the IT
  // loop and its logical IF passing over it; PRINT is output of mode 3.
  EXPECT_EQ(c.one("SELECT a.line, b.line FROM branches r JOIN operators a ON a.id=r.self JOIN operators b ON "
                  "b.id=r.next"),
            "11|14,13|15,30|32,30|31");
  EXPECT_EQ(c.one("SELECT o.line, i.mode FROM io i JOIN operators o ON o.id=i.oper"), "28|3");
  // B(I,J) = (A(I-1,J) + ...) / 4: one write, four reads with their subscripts.
  EXPECT_EQ(c.one("SELECT u.T_mode, group_concat(e.T_text, ',') FROM usage u JOIN operators o ON o.id=u.oper JOIN "
                  "vars v ON v.id=u.var JOIN indexes x ON x.use=u.id JOIN expressions e ON e.id=x.expr WHERE "
                  "o.line=26 AND v.T_ident IN ('A','B') GROUP BY u.id ORDER BY u.id"),
            "WRITE|I,J,READ|I-1,J,READ|I,J-1,READ|I+1,J,READ|I,J+1");
  // The DO variable has no usage of its own; the bound N is read.
  EXPECT_EQ(c.one("SELECT v.T_ident, u.T_mode FROM usage u JOIN operators o ON o.id=u.oper JOIN vars v ON "
                  "v.id=u.var WHERE o.line=19"),
            "N|READ");
  EXPECT_EQ(c.one("SELECT count(*) FROM usage_up"), "0");
}

TEST(ProgramRows, InPlaceSorSweepAndNegativeStep) {
  Chain c;
  ASSERT_TRUE(c.build({"sor.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT T_type FROM vars WHERE T_ident='U'"), "DOUBLEPRECISION");
  EXPECT_EQ(c.one("SELECT lo.T_text, hi.T_text FROM dims d JOIN expressions lo ON lo.id=d.low JOIN expressions "
                  "hi ON hi.id=d.high"),
            "0|N+1,0|N+1");
  EXPECT_EQ(linear(c, "0"), "0");
  EXPECT_EQ(linear(c, "N+1"), "1*N,1");
  EXPECT_EQ(bounds(c, 15), "N:1:-1");
  EXPECT_EQ(linear(c, "-1"), "-1");
  // The statement reads U five times and writes it once, over two lines.
  EXPECT_EQ(c.one("SELECT group_concat(u.T_mode) FROM usage u JOIN operators o ON o.id=u.oper JOIN vars v ON "
                  "v.id=u.var WHERE o.line=10 AND v.T_ident='U'"),
            "WRITE,READ,READ,READ,READ,READ");
  EXPECT_EQ(c.one("SELECT last_line FROM loops WHERE line IN (7,8,9) ORDER BY line"), "14,13,12");
  EXPECT_EQ(c.one("SELECT tightly FROM looptree t JOIN loops l ON l.id=t.self WHERE l.line IN (7,8,9) ORDER BY "
                  "l.line"),
            "0,1,1");
  EXPECT_EQ(c.one("SELECT count(*) FROM depends"), "0");
}

TEST(ProgramRows, TightMatrixMultiply) {
  Chain c;
  ASSERT_TRUE(c.build({"matmul.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT l.line, t.tightly FROM looptree t JOIN loops l ON l.id=t.self ORDER BY l.line"),
            "1|0,4|0,5|1,7|0,8|1,9|1");
  EXPECT_EQ(c.one("SELECT T_type FROM vars WHERE T_ident='C'"), "REAL*8");
  // A labelled action statement ends both loops of the first nest.
  EXPECT_EQ(c.one("SELECT last_line FROM loops WHERE line IN (4,5)"), "6,6");
  EXPECT_EQ(c.one("SELECT l.line FROM operators o JOIN loops l ON l.id=o.loop WHERE o.line=6"), "5");
  // The element sum is no scalar reduction.
  EXPECT_EQ(c.one("SELECT count(*) FROM depends"), "0");
  EXPECT_EQ(c.one("SELECT count(*) FROM loops WHERE F_time < 1"), "0");
}

TEST(ProgramRows, ReductionsAndSpecialComments) {
  Chain c;
  ASSERT_TRUE(c.build({"reduce.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT v.T_ident, r.T_redop FROM depends d JOIN vars v ON v.id=d.var JOIN dep_redop r ON "
                  "r.depend_id=d.id JOIN loops l ON l.id=d.loop WHERE l.line=6 ORDER BY d.id"),
            "S|sum,P|prod,AMAX|max,ALL|and");
  // S is also stored into B in the third loop: no reduction there. In the
  // fourth, sums in any order of terms; S = A(I) - S is none.
  EXPECT_EQ(c.one("SELECT l.line, v.T_ident, r.T_redop FROM depends d JOIN vars v ON v.id=d.var JOIN dep_redop r ON "
                  "r.depend_id=d.id JOIN loops l ON l.id=d.loop WHERE l.line<>6 ORDER BY d.id"),
            "25|P|sum,25|T|sum");
  // Directives keep their text; each stands on the DO that follows it.
  EXPECT_EQ(c.one("SELECT u.line, o.line, u.T_dir FROM userdir u JOIN operators o ON o.id=u.oper"),
            "5|6|CPRG reduction(s, sum),12|13|cprg reduction(amax, MAXLOC, k, 1),19|20|!CPRG private(T)");
  EXPECT_NE(c.err.find("reduce.for:30: warning: special comment not before a DO loop; dropped"), std::string::npos)
      << c.err;
  EXPECT_EQ(c.one("SELECT count(*) FROM loops WHERE line IN (6,13,20)"), "3");
}

TEST(ProgramRows, CallsAcrossTwoFiles) {
  Chain c;
  ASSERT_TRUE(c.build({"calls_main.for", "calls_sub.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT * FROM files"), "1|calls_main.for,2|calls_sub.for");
  EXPECT_EQ(c.one("SELECT id, T_ident, COALESCE(file,'~'), COALESCE(line,'~'), COALESCE(root,'~') FROM routines"),
            "1|MAIN|1|1|1,2|INIT|2|1|2,3|ROW|2|10|3,4|F|2|18|4,5|TIMER|~|~|~");
  EXPECT_EQ(c.one("SELECT r.T_ident, o.line FROM calls k JOIN routines r ON r.id=k.routine JOIN operators o ON "
                  "o.id=k.oper ORDER BY k.id"),
            "INIT|6,ROW|8,F|9,TIMER|11");
  EXPECT_EQ(c.one("SELECT a.call, a.pos, e.T_text FROM arguments a JOIN expressions e ON e.id=a.expr"),
            "1|1|A,1|2|N,2|1|A(1,J),2|2|N,2|3|X+1.0,3|1|A(2,J),3|2|J,4|1|X");
  // Whole array and element passed: mode NULL, the element with its subscripts.
  EXPECT_EQ(c.one("SELECT COALESCE(u.T_mode,'~'), (SELECT group_concat(e.T_text) FROM indexes x JOIN expressions "
                  "e ON e.id=x.expr WHERE x.use=u.id) FROM usage u JOIN vars v ON v.id=u.var JOIN operators o ON "
                  "o.id=u.oper WHERE v.T_ident='A' AND v.routine=1 ORDER BY u.id"),
            "~|~,~|1,J,~|2,J");
  // The expression argument reads X; expr_usage ties it to the argument.
  EXPECT_EQ(c.one("SELECT e.T_text, v.T_ident, COALESCE(u.T_mode,'~') FROM expr_usage x JOIN expressions e ON "
                  "e.id=x.expr JOIN usage u ON u.id=x.use JOIN vars v ON v.id=u.var WHERE e.T_text='X+1.0'"),
            "X+1.0|X|READ");
  EXPECT_EQ(c.one("SELECT r.T_ident, d.pos, v.T_ident FROM dummies d JOIN routines r ON r.id=d.routine JOIN vars v "
                  "ON v.id=d.var ORDER BY d.routine, d.pos"),
            "INIT|1|A,INIT|2|N,ROW|1|R,ROW|2|N,ROW|3|V,F|1|Y,F|2|J");
  // Assumed size, the function result, no variable for a function or EXTERNAL name.
  EXPECT_EQ(c.one("SELECT hi.T_text FROM dims d JOIN expressions hi ON hi.id=d.high JOIN vars v ON v.id=d.array "
                  "WHERE v.T_ident='A' AND v.routine=2 ORDER BY d.dim"),
            "N,*");
  EXPECT_EQ(c.one("SELECT T_ident FROM vars WHERE routine=4 ORDER BY id"), "Y,J,F");
  EXPECT_EQ(c.one("SELECT count(*) FROM vars WHERE routine=1 AND T_ident IN ('F','TIMER','INIT')"), "0");
  EXPECT_EQ(c.one("SELECT count(*) FROM postfix p JOIN expressions e ON e.id=p.expr WHERE e.T_text='*'"), "0");
}

TEST(ProgramRows, CommonBlocksInSeveralUnits) {
  Chain c;
  ASSERT_TRUE(c.build({"common.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT * FROM comid"), "1|GRID,2|//");
  EXPECT_EQ(c.one("SELECT count(*) FROM comdef"), "4");
  EXPECT_EQ(c.one("SELECT r.T_ident, b.T_ident, d.def FROM comdecl d JOIN routines r ON r.id=d.pe JOIN comid b ON "
                  "b.id=d.com"),
            "CMN|GRID|1,CMN|//|2,FILL|GRID|3,FILL|//|4");
  EXPECT_EQ(c.one("SELECT c.def, v.T_ident FROM comvars c JOIN vars v ON v.id=c.var"),
            "1|X,1|NX,2|Q,3|Y,3|N,4|R,4|S");
  EXPECT_EQ(c.one("SELECT T_type FROM vars WHERE T_ident IN ('X','NX')"), "REAL,INTEGER");
}

TEST(ProgramRows, InputAndOutputInsideAndOutsideLoops) {
  Chain c;
  ASSERT_TRUE(c.build({"io.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT o.line, i.mode FROM io i JOIN operators o ON o.id=i.oper ORDER BY o.line"),
            "5|4,6|1,8|2,11|3,12|2,13|6,14|5");
  EXPECT_EQ(c.one("SELECT count(*) FROM io WHERE mode=0"), "0");
  // READ items with mode NULL; the implied DO variable written by the
  // statement (the mark of an item inside an implied DO) and read in the
  // subscript.
  EXPECT_EQ(c.one("SELECT v.T_ident, COALESCE(u.T_mode,'~') FROM usage u JOIN vars v ON v.id=u.var JOIN operators "
                  "o ON o.id=u.oper WHERE o.line=6 ORDER BY u.id"),
            "N|~,I|WRITE,N|READ,A|~,I|READ");
  EXPECT_EQ(c.one("SELECT l.line FROM operators o JOIN loops l ON l.id=o.loop WHERE o.line=8"), "7");
  EXPECT_EQ(c.one("SELECT v.T_ident, u.T_mode FROM usage u JOIN vars v ON v.id=u.var JOIN operators o ON "
                  "o.id=u.oper WHERE o.line IN (5, 12) ORDER BY u.id"),
            "IOS|WRITE,NAME|WRITE");
  EXPECT_EQ(c.one("SELECT a.line, b.line FROM branches r JOIN operators a ON a.id=r.self JOIN operators b ON "
                  "b.id=r.next"),
            "6|14");
  EXPECT_EQ(c.one("SELECT T_type FROM vars WHERE T_ident='NAME'"), "CHARACTER*20");
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line=10"), "0");
}

TEST(ProgramRows, JumpsOutOfLoopsAndBackwardGoto) {
  Chain c;
  ASSERT_TRUE(c.build({"jumps.for"})) << c.err;
  EXPECT_NE(c.err.find("no main program; 'JUMPS' takes id 1"), std::string::npos);
  EXPECT_EQ(c.one("SELECT count(*) FROM program_atr"), "0");
  // GOTO 30 leaves both loops, GOTO 20 the inner one, STOP its loop and the
  // unit's body; each logical IF also passes over its statement.
  EXPECT_EQ(c.one("SELECT l.line FROM depends d JOIN loops l ON l.id=d.loop WHERE d.T_type='EXIT' ORDER BY l.line"),
            "1,4,5,13");
  EXPECT_EQ(c.one("SELECT count(*) FROM depends WHERE var IS NOT NULL"), "0");
  EXPECT_EQ(c.one("SELECT a.line, b.line FROM branches r JOIN operators a ON a.id=r.self JOIN operators b ON "
                  "b.id=r.next ORDER BY a.id, b.id"),
            "6|7,6|10,7|8,7|9,12|11,12|13,14|15,16|17,16|18,17|18,17|19");
}

TEST(ProgramRows, EdgeForms) {
  Chain c;
  ASSERT_TRUE(c.build({"edge.for"})) << c.err;
  EXPECT_EQ(bounds(c, 11), "N:1:-2");
  EXPECT_EQ(linear(c, "-2"), "-2");
  // Non-linear subscripts keep text and postfix, without linear form.
  EXPECT_EQ(c.one("SELECT e.T_text, p.T_pfix, (SELECT count(*) FROM linexpr l WHERE l.expr=e.id) FROM expressions "
                  "e JOIN postfix p ON p.expr=e.id WHERE e.T_text IN ('I*J','IDX(I)')"),
            "I*J|I;J;*|0,IDX(I)|I;IDX|0");
  EXPECT_EQ(linear(c, "2*I+1-J"), "2*I,-1*J,1");
  // Shared terminal on line 14; DO ... END DO; DO WHILE.
  EXPECT_EQ(c.one("SELECT line, last_line, COALESCE(var,'~') FROM loops WHERE id>1 ORDER BY line"),
            "11|14|7,12|14|8,15|17|7,19|21|~");
  EXPECT_EQ(c.one("SELECT l.line, t.T_type FROM loop_type t JOIN loops l ON l.id=t.loop"), "19|WHILE");
  EXPECT_EQ(c.one("SELECT first IS NULL AND last IS NULL AND step IS NULL FROM loops WHERE line=19"), "1");
  EXPECT_EQ(c.one("SELECT T_ident, T_type FROM vars WHERE T_ident IN ('A','X','D','NAME')"),
            "A|REAL*8,X|REAL*8,D|DOUBLEPRECISION,NAME|CHARACTER*8");
  EXPECT_EQ(c.one("SELECT v.T_ident, a.T_mode FROM atr a JOIN vars v ON v.id=a.var"),
            "M|DATA,M|SAVE,B|EQUIVALENCE,C|EQUIVALENCE");
  EXPECT_EQ(c.one("SELECT * FROM equid"), "1");
  EXPECT_EQ(c.one("SELECT q.equ, v.T_ident FROM equvars q JOIN vars v ON v.id=q.var"), "1|B,1|C");
  EXPECT_EQ(c.one("SELECT l.line FROM operators o JOIN loops l ON l.id=o.loop WHERE o.line IN (17, 21) ORDER BY "
                  "o.line"),
            "15,19");
  EXPECT_EQ(c.one("SELECT last_var_line FROM routines"), "10");
}

}  // namespace
}  // namespace txm::frontend::tests

namespace txm::frontend::tests {
namespace {

TEST(ProgramRows, IncludeTabsAndLowerCase) {
  tests::Chain c;
  c.write("sizes.h", "\tinteger n\n\tparameter (n = 8)\n\tcommon /blk/ w(n)\n");
  c.write("main.for",
          "\tprogram tabs\n"
          "\tinclude 'sizes.h'\n"
          "\treal a(n)\n"
          "\tdo 10 i = 1, n\n"
          "\t  a(i) = w(i) *\n"
          "\t1   2.0\n"
          "10\tcontinue\n"
          "\tdata x /1.0/\n"
          "\tend\n");
  ASSERT_TRUE(c.build({"main.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT T_ident, T_type, dims FROM vars ORDER BY id"),
            "N|INTEGER|0,W|REAL|1,A|REAL|1,I|INTEGER|0,X|REAL|0");
  EXPECT_EQ(c.one("SELECT v.T_ident, s.value FROM classizes s JOIN vars v ON v.id=s.var"), "N|8");
  // Declarations from the included file count at the INCLUDE line.
  EXPECT_EQ(c.one("SELECT line, last_var_line FROM routines"), "1|3");
  EXPECT_EQ(c.one("SELECT line, last_line FROM loops WHERE id=2"), "4|7");
  EXPECT_EQ(c.one("SELECT b.T_ident, v.T_ident FROM comvars c JOIN vars v ON v.id=c.var JOIN comdecl d ON "
                  "d.def=c.def JOIN comid b ON b.id=d.com"),
            "BLK|W");
  EXPECT_EQ(c.one("SELECT v.T_ident, a.T_mode FROM atr a JOIN vars v ON v.id=a.var"), "X|DATA");
}

}  // namespace
}  // namespace txm::frontend::tests

namespace txm::frontend::tests {
namespace {

TEST(ProgramRows, StatementForms) {
  tests::Chain c;
  ASSERT_TRUE(c.build({"forms.for"})) << c.err;
  EXPECT_EQ(c.one("SELECT id, T_ident, line, last_var_line FROM routines WHERE file IS NOT NULL"),
            "1|DF|1|7,2|INIT|31|33");
  EXPECT_EQ(c.one("SELECT T_ident, T_type FROM vars WHERE routine=1 ORDER BY id"),
            "X|DOUBLEPRECISION,S|CHARACTER*(*),DF|DOUBLEPRECISION,Z|COMPLEX,L|LOGICAL,LL|LOGICAL,K|INTEGER*4,J|"
            "INTEGER");
  // The CALL of a logical IF shares its operator; a substring argument.
  EXPECT_EQ(c.one("SELECT o.line, e.T_text FROM calls k JOIN operators o ON o.id=k.oper JOIN arguments a ON "
                  "a.call=k.id JOIN expressions e ON e.id=a.expr ORDER BY a.pos"),
            "11|X,11|S(2:3)");
  EXPECT_EQ(c.one("SELECT count(*) FROM operators WHERE line=11"), "1");
  EXPECT_EQ(c.one("SELECT line FROM operators WHERE line BETWEEN 12 AND 18 ORDER BY id"), "12,13,14,15,16,17,18");
  EXPECT_EQ(c.one("SELECT v.T_ident, u.T_mode FROM usage u JOIN vars v ON v.id=u.var JOIN operators o ON "
                  "o.id=u.oper WHERE o.line IN (14, 24) ORDER BY u.id"),
            "X|READ,L|WRITE");
  // DO 10, K = ... 10 END DO; the implied DO in WRITE.
  EXPECT_EQ(c.one("SELECT line, last_line FROM loops WHERE var IS NOT NULL"), "19|21");
  EXPECT_EQ(c.one("SELECT o.line, i.mode FROM io i JOIN operators o ON o.id=i.oper ORDER BY o.line"),
            "20|2,22|3,23|1,24|9,25|5,26|7,27|8");
  EXPECT_EQ(c.one("SELECT T_ident, T_type FROM vars WHERE routine=2"), "V|REAL");
  EXPECT_EQ(c.one("SELECT v.T_ident, a.T_mode FROM atr a JOIN vars v ON v.id=a.var"), "V|DATA");
  EXPECT_EQ(c.one("SELECT b.T_ident FROM comdecl d JOIN comid b ON b.id=d.com WHERE d.pe=2"), "B");
  EXPECT_EQ(c.one("SELECT line, last_line FROM loops WHERE id=2"), "31|34");
}

}  // namespace
}  // namespace txm::frontend::tests
