/*
 * Loads a small program's tables from a scratch database with get_tables and checks both the trace
 * it prints and the model it leaves in the global lists of variables, loops, routines, calls and
 * expressions. The usual path is to open the database, add or change rows with raw SQL, close it,
 * call load() and compare; load() opens a session of its own, so the rows have to be in place
 * before it. Two tests go the other way: they write accesses back and query the rows. The last
 * test needs no database and derives write flags on loops built by hand.
 */
#include "expert/loader.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/tests/fixture_db.h"
#include "expert/tests/fixture_test.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "model/tests/model_test.h"
#include "model/text_dump.h"
#include "progdb/cells.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/texts.h"
#include "progdb/access.h"

using namespace txm::expert;
using namespace txm::model;
using namespace txm::progdb;
using txm::expert::tests::fixture_sql;
using txm::expert::tests::FixtureTest;
using txm::expert::tests::make_db;
using txm::model::tests::ModelTest;
using txm::testsupport::contains;
using txm::testsupport::read_file;
using txm::testsupport::ScratchDir;

namespace {

class Loader : public FixtureTest {
 protected:
  // Searches by database id, not by position in the list. The result points into the global list,
  // so comparing two such pointers tests that they are the same object. An id that is not there
  // gives null, so a test that dereferences the result must use an id it knows to be loaded.
  static Var* var(int id) {
    for (Var& v : vars())
      if (v.id == id) return &v;
    return nullptr;
  }
  static Loop* loop(int id) {
    for (Loop& l : loops())
      if (l.id == id) return &l;
    return nullptr;
  }
};

TEST_F(Loader, TraceLines) {
  std::string out = load();
  const char* lines[] = {
      "in DB 1 comm blocks\n",
      "in DB 5 arrays, vars=11  total dims=5\n",
      "in DB 13 expr\n",
      "dim of var P (id=8) == NULL\n",
      "in DB 6 loops\n",
      "Routine[1] MAIN\nRoutine[2] SUB\nin DB 3 routines\n",
      "com_id 1 \nassoc_one_id 1 2 \ncom_def_bad 1 2 \ngood_com 0 \n",
      "associates\n1.B  1.X  \n1.A  2.A  \n\n",
      "ANALYZE ERROR: loop on line 12 have inside operator, which is on line 3\nSo xp will ignore it\n",
      "in DB 14 operators\n",
      "  user_dir loop\n",
      "in DB 2 calls\n",
      "in DB 16 usages\n",
      "ERROR no such variable (varid=99), which used in VarAccess, usage_id=21 operator\n",
      "WARNING: Empty expr in line=9 - assumed as use of whole array (not call or io)\n",
      "in loop 1 var_access A mode='x'\n",
      "in loop 1 var_access B mode='x'\n",
      "in DB 9 indexpr\n",
      "delete usage_up access id=30\n",
      "ERROR in DB: Not liniar usage in line 8  expr='I*J'\n",
      "loop 7 mark as regular\nloop 7 mark as regular\n",
  };
  // Each piece is looked for anywhere in the trace, so the order of the array is not tested here;
  // the two comparisons below test the order of chosen pairs.
  for (const char* l : lines) EXPECT_TRUE(contains(out, l)) << "missing: " << l << "\n--- trace:\n" << out;
  // The loader's own order: structure before uses.
  EXPECT_LT(out.find("in DB 1 comm blocks"), out.find("in DB 6 loops"));
  // A text that is not found gives npos, the largest value, which would pass on the right side of
  // this comparison. The loop above has already checked that both texts are there.
  EXPECT_LT(out.find("in DB 2 calls"), out.find("in DB 16 usages"));
  EXPECT_FALSE(contains(out, "ERROR: No default task"));
}

TEST_F(Loader, Structure) {
  load();
  // The trace counts 11 variables from the database; the twelfth is the template TXM_XP_TEMP,
  // which the loader appends at the end.
  ASSERT_EQ(vars().size(), 12u);
  const Var& tmpl = vars().back();
  EXPECT_EQ(tmpl.name, "TXM_XP_TEMP");
  // The template's id equals the number of variables before it: 11 here, 0 in the empty database
  // below. Routine -1 means that it belongs to no program unit.
  EXPECT_EQ(tmpl.id, 11);
  EXPECT_EQ(tmpl.routine, -1);
  EXPECT_EQ(tmpl.elem_size, 0);
  EXPECT_EQ(var(3)->elem_size, 8);
  EXPECT_EQ(var(2)->elem_size, 4);

  // Association groups: EQUIVALENCE first, then the COMMON array.
  ASSERT_EQ(associations().size(), 2u);
  ASSERT_EQ(associations()[0].size(), 2u);
  // The groups hold pointers to the variables in the global list, not copies, so identity is
  // compared. The order inside a group matters too.
  EXPECT_EQ(associations()[0][0], var(3));
  EXPECT_EQ(associations()[0][1], var(4));
  ASSERT_EQ(associations()[1].size(), 2u);
  EXPECT_EQ(associations()[1][0], var(2));
  EXPECT_EQ(associations()[1][1], var(7));
  EXPECT_EQ(var(4)->assoc_group, var(3)->assoc_group);
  EXPECT_EQ(var(7)->assoc_group, var(2)->assoc_group);
  // The group number here is the id of the group's first member, 2. Variable 10 is in neither
  // association list and so forms a group of its own under its own id.
  EXPECT_EQ(var(2)->assoc_group, 2);
  EXPECT_EQ(var(10)->assoc_group, 10);

  // Task variant.
  ASSERT_EQ(task_variants().size(), 1u);
  // This is a position in task_variants(), not the id of the row in the database.
  EXPECT_EQ(default_task(), 0);
  EXPECT_EQ(task_variants()[0].comment, "N's base size");
  ASSERT_EQ(task_variants()[0].values.size(), 1u);
  EXPECT_EQ(task_variants()[0].values[0].var, var(1));

  // Loops and their tree.
  Loop* body = loop(1);
  // Loop 1 stands for the whole body of MAIN and not for a DO statement, which is why the checks
  // below expect no variable and no first bound in it. The real loops hang under it: 2 directly,
  // and 3 inside 2.
  ASSERT_EQ(body->children.size(), 2u);
  EXPECT_EQ(body->children[0], loop(2));
  EXPECT_EQ(loop(3)->parent, loop(2));
  EXPECT_EQ(loop(3)->tightly, 1);
  EXPECT_EQ(loop(2)->time, 0);  // a tight child
  EXPECT_EQ(loop(3)->time, 2);
  // The count of loop 4 comes from its directive, while loop 2, whose last bound is the text N,
  // stays at 10: loading does not work out a count from the bounds.
  EXPECT_EQ(loop(4)->iter, 25);  // cprg loop(25)
  EXPECT_EQ(loop(2)->iter, 10);
  EXPECT_EQ(body->var, nullptr);
  EXPECT_EQ(body->first, nullptr);
  EXPECT_EQ(loop(2)->var, var(5));
  EXPECT_EQ(loop(2)->last->text, "N");
  EXPECT_EQ(loop(2)->header_oper, 2);
  EXPECT_EQ(loop(4)->header_oper, 7);
  // This list holds operator ids, while the equal numbers of loop 3 below are source lines. The
  // two must not be taken for each other.
  EXPECT_EQ(loop(4)->oper_ids, (std::vector<int>{7, 8, 9}));  // line 3 is ignored
  EXPECT_EQ(loop(3)->oper_lines, (std::vector<int>{7, 8, 9}));

  // Program units.
  ASSERT_EQ(routines().size(), 3u);
  // A unit points at its body loop, the same object that the loop list holds.
  EXPECT_EQ(routines()[0].root, body);
  EXPECT_EQ(routines()[0].first_oper, 1);
  EXPECT_EQ(routines()[0].first_oper_line, 2);
  EXPECT_EQ(routines()[1].first_oper_line, 21);
  ASSERT_EQ(routines()[1].dummies.size(), 2u);
  EXPECT_EQ(routines()[1].dummies[0], var(8));
  EXPECT_EQ(routines()[1].dummies[1], var(9));
  // This unit has no place in the source: -1 stands for the absent file and lines, and with no
  // body there is no root loop.
  EXPECT_EQ(routines()[2].file, -1);
  EXPECT_EQ(routines()[2].line, -1);
  EXPECT_EQ(routines()[2].last_var_line, -1);
  EXPECT_EQ(routines()[2].root, nullptr);

  // Bounds; P's NULL row gives null bounds.
  ASSERT_EQ(var(8)->low.size(), 1u);
  EXPECT_EQ(var(8)->low[0], nullptr);
  EXPECT_EQ(var(2)->hi[0]->text, "100");
  // Loading keeps the bound as the expression "100" and leaves the extent at -1, even though the
  // bound is a constant.
  EXPECT_EQ(var(2)->extent, (std::vector<int>{-1}));

  // Calls.
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].callee, &routines()[1]);
  // A null callee marks a call to a routine outside the program; the flag call_restrict in the
  // next test depends on such a call.
  EXPECT_EQ(calls()[1].callee, nullptr);
  EXPECT_EQ(calls()[0].branch_link, 3);
  ASSERT_EQ(calls()[0].args.size(), 2u);
  EXPECT_EQ(calls()[0].args[1]->text, "N");

  // Postfix and linear forms.
  Expression* ij = find_expr_by_id(9);
  // The two forms are independent. I*J has a postfix form but multiplies two variables, so it is
  // not linear; expression 2 is linear, and its first monom holds the variable N.
  EXPECT_TRUE(ij->has_postfix);
  EXPECT_EQ(ij->postfix, "I;J;*");
  EXPECT_EQ(ij->linear, 0);
  EXPECT_EQ(find_expr_by_id(2)->linear, 1);
  EXPECT_EQ(find_expr_by_id(2)->monoms[0].var, var(1));
}

TEST_F(Loader, UsesDependencesAndFlags) {
  load();
  Loop* inner = loop(3);
  std::vector<int> ids;
  for (const VarAccess& a : inner->var_access) ids.push_back(a.id);
  // The ids show which rows survive loading and in which order. A row that is dropped leaves no
  // gap or empty entry in the loop's list.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 13}));  // 21 unknown var, 30 taken by usage_up
  EXPECT_EQ(inner->var_access[0].mode, 'W');
  EXPECT_EQ(inner->var_access[1].mode, 'R');
  ASSERT_EQ(inner->var_access[0].index.size(), 1u);
  EXPECT_EQ(inner->var_access[0].index[0]->text, "I");
  // The mode 'x' belongs to the accesses the loader lists for loop 1 in its trace. It stays
  // distinct from 'R' in the model, although db_write_var_access stores it as READ.
  EXPECT_EQ(loop(1)->var_access[0].mode, 'x');

  // The marker adds no entry of its own but shows as RED_REGULAR in the sub field of entries 1 and
  // 2.
  ASSERT_EQ(inner->depends.size(), 3u);  // REG is a marker only
  EXPECT_EQ(inner->depends[0].kind, DEP_PRIV);
  EXPECT_EQ(inner->depends[1].kind, DEP_FLOW);
  EXPECT_EQ(inner->depends[1].sub, RED_REGULAR);
  EXPECT_EQ(inner->depends[2].sub, RED_REGULAR);
  ASSERT_EQ(loop(2)->depends.size(), 2u);
  EXPECT_EQ(loop(2)->depends[0].kind, DEP_RED);
  EXPECT_EQ(loop(2)->depends[0].sub, RED_SUM);
  // A dependence keeps the ids of the usages it rests on, so this 4 is the id of an entry in an
  // access list and not a variable.
  EXPECT_EQ(loop(2)->depends[0].usages, (std::vector<int>{4}));
  EXPECT_EQ(loop(2)->depends[1].sub, RED_NONE);

  Var* s = var(10);
  // Three variables show how the flags combine. S is written in a loop that makes it private, so
  // priv stays 1 and not_write_in_loops falls to 0. Variable 2 is written without being private,
  // so both are 0. N is not written in a loop, so both are 1.
  EXPECT_EQ(s->has_priv_depend, 1);
  EXPECT_EQ(s->priv, 1);  // private in the loop that writes it
  EXPECT_EQ(s->not_write_in_loops, 0);
  EXPECT_EQ(s->reduction, 1);
  EXPECT_EQ(var(2)->priv, 0);
  EXPECT_EQ(var(2)->not_write_in_loops, 0);
  EXPECT_EQ(var(1)->priv, 1);
  EXPECT_EQ(var(1)->not_write_in_loops, 1);

  // PRINT *, X(I), B(I) (mode 0): both arrays restricted, no loop is_io.
  EXPECT_EQ(var(3)->io_restrict, 1);
  EXPECT_EQ(var(4)->io_restrict, 1);
  EXPECT_EQ(var(4)->io_lines, (std::vector<int>{14}));
  EXPECT_EQ(loop(4)->is_io, 0);
  EXPECT_EQ(var(2)->io_restrict, 0);
  // CALL EXT(B): an outside routine.
  EXPECT_EQ(var(3)->call_restrict, 1);
  EXPECT_EQ(var(2)->call_restrict, 0);
}

TEST_F(Loader, WholeRangeExpressionIsWrittenOnce) {
  load();
  const Expression& colon = expressions().back();
  EXPECT_EQ(colon.text, ":");
  EXPECT_EQ(colon.id, 13);
  EXPECT_EQ(colon.calculated, 0);
  // The model is cleared so that the second load behaves like a new run of the program on the same
  // database, which by now holds the ':' row written by the first load. The name is set again
  // before load() opens the database by it.
  txm::model::tests::fresh_run_state();
  prog_name() = "fix";
  std::string out = load();
  EXPECT_TRUE(contains(out, "in DB 13 expr\n")) << out;
  int colons = 0;
  // The comparison gives 0 or 1, so this counts the expressions whose text is ':'. A loader that
  // added the row without looking for it first would make the count 2.
  for (const Expression& e : expressions()) colons += e.text == ":";
  EXPECT_EQ(colons, 1);
  db_open("fix");
  QueryResult r;
  db_select(" id FROM expressions WHERE T_text = ':'", r);
  ASSERT_EQ(r.rows, 1);
  EXPECT_STREQ(r.cell(0, 0), "13");
  db_close();
}

TEST_F(Loader, IoModeMarksTheNestAndReductionLocation) {
  // The io row concerns loop 3. Rows 7 and 8 are two reductions on the same variable in that loop,
  // and the entry in dep_user marks row 8 as the user's.
  db_open("fix");
  db_exec_raw(
      "INSERT INTO io VALUES(4, 3);"
      "INSERT INTO depends VALUES(7, 3, 'RED', 2, NULL);"
      "INSERT INTO dep_redop VALUES(7, 'MAXLOC');"
      "INSERT INTO dep_redloc VALUES(7, 4, 1);"
      "INSERT INTO depends VALUES(8, 3, 'RED', 2, NULL);"
      "INSERT INTO dep_redop VALUES(8, 'PROD');"
      "INSERT INTO dep_user VALUES(8);");
  db_close();
  load();
  // The mark climbs from loop 3 through its parents 2 and 1. Loop 4 lies on another branch and
  // stays at 0, and so it does with the PRINT of mode 0 in the fixture.
  EXPECT_EQ(loop(3)->is_io, 1);
  EXPECT_EQ(loop(2)->is_io, 1);
  EXPECT_EQ(loop(1)->is_io, 1);
  EXPECT_EQ(loop(4)->is_io, 0);
  // The user's PROD removes the analysis' MAXLOC on the same variable.
  int reds = 0;
  for (const Depend& d : loop(3)->depends)
    if (d.kind == DEP_RED) {
      ++reds;
      EXPECT_EQ(d.sub, RED_PROD);
    }
  EXPECT_EQ(reds, 1);
  // The variable's own flag must survive the removal, since one reduction on it remains.
  EXPECT_EQ(var(2)->reduction, 1);
}

TEST_F(Loader, MaxlocMarksTheLocationVariable) {
  db_open("fix");
  // The operation is in small letters here and in capitals in the test above; both spellings are
  // accepted. The last row names variable 4 as the location, with one dimension.
  db_exec_raw(
      "INSERT INTO depends VALUES(7, 3, 'RED', 2, NULL);"
      "INSERT INTO dep_redop VALUES(7, 'maxloc');"
      "INSERT INTO dep_redloc VALUES(7, 4, 1);");
  db_close();
  load();
  const Depend& d = loop(3)->depends.back();
  EXPECT_EQ(d.sub, RED_MAXLOC);
  EXPECT_EQ(d.loc_var, var(4));
  EXPECT_EQ(d.loc_dims, 1);
  // The reduction is on variable 2, yet the location variable gets the flag as well, because the
  // operation writes it too.
  EXPECT_EQ(var(4)->reduction, 1);
}

TEST_F(Loader, UserNoPrivateDropsReduction) {
  db_open("fix");
  // Both rows concern variable 4 in loop 4. The user's ban wins over the reduction: one dependence
  // is left and the variable's flag stays 0. The 12 in the message is the loop's line, not its id.
  db_exec_raw(
      "INSERT INTO depends VALUES(7, 4, 'NO_PRIV', 4, NULL);"
      "INSERT INTO depends VALUES(8, 4, 'RED', 4, NULL);");
  db_close();
  std::string out = load();
  EXPECT_TRUE(contains(out, "USER set NO_PRIVATE, but in DB was set reduction in loop 12\n")) << out;
  ASSERT_EQ(loop(4)->depends.size(), 1u);
  EXPECT_EQ(var(4)->reduction, 0);
}

TEST_F(Loader, NullCellsAndShortTablesAreAbsent) {
  db_open("fix");
  // The new looptree lacks a column, so the whole table counts as empty, and the valid-looking
  // pair 3, 2 gives loop 3 no parent. The NULL cells stand in tables of the right width, so their
  // rows are kept.
  db_exec_raw(
      "DROP TABLE looptree; CREATE TABLE looptree(self, parent);"
      "INSERT INTO looptree VALUES(3, 2);"
      "INSERT INTO depends VALUES(7, 3, 'PRIV', NULL, NULL);"
      "INSERT INTO usage VALUES(40, 4, 2, 'WRITE');"
      "INSERT INTO indexes VALUES(40, 1, NULL);");
  db_close();
  std::string out = load();
  EXPECT_TRUE(contains(out, "ERROR table looptree has 2 columns, 3 expected - read as empty\n")) << out;
  EXPECT_TRUE(loop(1)->children.empty());
  EXPECT_EQ(loop(3)->parent, nullptr);
  // A NULL variable gives a null pointer and an empty name, not a dropped dependence, so code that
  // walks the dependences must expect null here.
  EXPECT_EQ(loop(3)->depends.back().var, nullptr);
  EXPECT_EQ(loop(3)->depends.back().var_name, "");
  const VarAccess& a = loop(3)->var_access.back();
  EXPECT_EQ(a.id, 40);
  ASSERT_EQ(a.index.size(), 1u);
  // The NULL index keeps its place as a null pointer. The number of indexes therefore still tells
  // the number of dimensions used.
  EXPECT_EQ(a.index[0], nullptr);
}

TEST_F(Loader, NoDefaultTask) {
  db_open("fix");
  // With no class called 'default' the loader reports it and appends a variant named "empty". The
  // default stays at position 0, the renamed class, and not at the added variant.
  db_exec_raw("UPDATE classes SET T_ident = 'big';");
  db_close();
  std::string out = load();
  EXPECT_TRUE(contains(out, "ERROR: No default task\n"));
  ASSERT_EQ(task_variants().size(), 2u);
  EXPECT_EQ(task_variants()[1].name, "empty");
  EXPECT_EQ(default_task(), 0);
}

TEST_F(Loader, EmptyDatabaseLoadsEmpty) {
  // The fixture's setup has already made a full fix.db, which must go before a database without
  // tables can take its name.
  std::remove("fix.db");
  make_db("fix", "");
  std::string out = load();
  EXPECT_TRUE(contains(out, "no task variants (classes) in such DB\n"));
  EXPECT_TRUE(contains(out, "in DB 0 loops\n"));
  // The one variable and the one expression are those the loader adds by itself; both take id 0
  // because nothing stands before them.
  EXPECT_EQ(vars().size(), 1u);
  EXPECT_EQ(vars()[0].id, 0);
  EXPECT_EQ(expressions().size(), 1u);
  EXPECT_EQ(expressions()[0].id, 0);
}

using LoaderDeath = Loader;

TEST_F(LoaderDeath, StopsEndWithOne) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // Each row breaks a link the loader relies on, such as an expression id 77 that the fixture does
  // not have, or a loop count placed where no loop follows.
  const Case cases[] = {
      {"INSERT INTO linexpr VALUES(77, 1);", "ERROR: no such expression\n"},
      {"INSERT INTO postfix VALUES(77, '1');", "Smth wrong"},
      {"INSERT INTO equvars VALUES(5, 3);", "smth wrong\n"},
      {"INSERT INTO userdir VALUES(8, 13, 'cprg loop(5)');", "'cprg loop' not before loop\n"},
      {"INSERT INTO userdir VALUES(2, 5, 'cprg loop');", "error in userdir\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from a new database. Otherwise the bad row of the case before would stop
    // the loader first, with the wrong message.
    std::remove("fix.db");
    ASSERT_TRUE(make_db("fix", fixture_sql() + c.sql));
    // The statement runs in a child process, so the exit does not end the test program. The
    // loader's trace goes to stdout, which the death test does not capture, hence the file. If
    // get_tables returns, the child ends with 0 and the expected code 1 is missed.
    EXPECT_EXIT(
        {
          std::freopen("stop.txt", "w", stdout);
          {
            txm::progdb::DbSession db(txm::model::prog_name());
            get_tables();
          }
          std::exit(0);
        },
        testing::ExitedWithCode(1), "")
        << c.sql;
    std::string out = read_file("stop.txt");
    // The message must be the last thing printed, so the end of the file is compared and the trace
    // before it is ignored.
    EXPECT_EQ(out.substr(out.size() - std::string(c.message).size()), c.message) << c.sql;
  }
}

TEST_F(Loader, WriteVarAccess) {
  load();
  VarAccess a;
  a.id = 50;
  a.var = var(2);
  a.mode = 'W';
  a.index = {find_expr_by_id(3), find_expr_by_id(4)};
  VarAccess up;
  up.id = 1;
  a.that = &up;
  // The second access starts as a copy of the first, so its link and its indexes have to be
  // cleared to make it a plain use of the whole array.
  VarAccess r = a;
  r.id = 51;
  r.mode = 'x';
  r.that = nullptr;
  r.index.clear();
  db_open("fix");
  testing::internal::CaptureStdout();
  db_write_var_access(a, *loop(3));
  db_write_var_access(a, *loop(3));  // already there
  db_write_var_access(r, *loop(3));
  std::string out = testing::internal::GetCapturedStdout();
  // Two lines for three calls: the repeated write of id 50 neither prints nor adds rows. An access
  // without indexes is shown by the bare array name.
  EXPECT_EQ(out, "add to db usage W>1:A(I, J)\nadd to db usage x>1:A\n");
  QueryResult q;
  db_select(" * FROM indexes WHERE use = 50", q);
  ASSERT_EQ(q.rows, 2);
  // Index positions count from 1 in the table, though the vector counts from 0. The third column
  // holds the id of the index expression, 4 for J.
  EXPECT_STREQ(q.cell(0, 1), "1");
  EXPECT_STREQ(q.cell(1, 1), "2");
  EXPECT_STREQ(q.cell(1, 2), "4");
  db_select(" * FROM usage WHERE id >= 50", q);
  ASSERT_EQ(q.rows, 2);
  EXPECT_STREQ(q.cell(0, 1), "3");  // the loop's header operator
  EXPECT_STREQ(q.cell(0, 3), "WRITE");
  EXPECT_STREQ(q.cell(1, 3), "READ");
  db_select(" * FROM usage_up WHERE use_up = 50", q);
  ASSERT_EQ(q.rows, 1);
  // The link to the other access becomes a row of ids in usage_up: 50 and the id of the access
  // that a.that points to.
  EXPECT_STREQ(q.cell(0, 1), "1");
  db_close();
}

// The writer remembers what it wrote, but not past a delete or a reopen.
TEST_F(Loader, WriteVarAccessAfterDeleteAndReopen) {
  load();
  VarAccess r;
  r.id = 60;
  r.var = var(2);
  r.mode = 'R';
  db_open("fix");
  testing::internal::CaptureStdout();
  db_write_var_access(r, *loop(3));
  // The row is deleted twice in this test, once through this helper and once through raw SQL
  // below. The writer has to notice both, or it would skip a row that is no longer there.
  db_delete_where("usage", "id = 60");
  db_write_var_access(r, *loop(3));  // deleted: written again
  db_close();
  db_open("fix");
  db_write_var_access(r, *loop(3));  // there
  db_exec_raw("DELETE FROM usage WHERE id = 60;");
  db_write_var_access(r, *loop(3));  // deleted: written again
  std::string out = testing::internal::GetCapturedStdout();
  // Four calls give three lines. The silent one comes just after the reopen, when the row is still
  // in the database.
  EXPECT_EQ(out, "add to db usage R>1:A\nadd to db usage R>1:A\nadd to db usage R>1:A\n");
  QueryResult q;
  db_select(" * FROM usage WHERE id = 60", q);
  EXPECT_EQ(q.rows, 1);
  db_close();
}

TEST_F(Loader, ReadBranches) {
  db_open("fix");
  db_exec_raw("INSERT INTO branches VALUES(11, 99, NULL);");
  db_close();
  load();
  std::vector<int> from, to;
  testing::internal::CaptureStdout();
  {
    // The session inside load() has ended by now, so reading the branches needs one of its own.
    txm::progdb::DbSession db(txm::model::prog_name());
    read_branches(from, to);
  }
  std::string out = testing::internal::GetCapturedStdout();
  // The two lists run in step: entry i of the first belongs to entry i of the second, here 6 with
  // 7 and 11 with 15.
  EXPECT_EQ(from, (std::vector<int>{6, 11}));
  EXPECT_EQ(to, (std::vector<int>{7, 15}));
  EXPECT_EQ(out, "TXM_XP ERROR - make all jump\nTXM_XP ERROR - make all jump\n");
}

}  // namespace

namespace {

// A unit of a second file whose DO loop stands on line 12, as MAIN's DO 20
// does, with its own loop directive: each loop keeps its header and count.
class LoaderTwoFiles : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    std::string more =
        "INSERT INTO files VALUES(2, 'other.for');\n"
        "INSERT INTO routines VALUES(4, 'OTHER', 2, 1, 2, 7);\n"
        "INSERT INTO loops VALUES(7, 1, 20, 0, NULL, NULL, NULL, NULL);\n"
        "INSERT INTO loops VALUES(8, 12, 14, 1, 5, 1, 6, 1);\n"
        "INSERT INTO looptree VALUES(7, NULL, 0);\n"
        "INSERT INTO looptree VALUES(8, 7, 0);\n"
        "INSERT INTO operators VALUES(30, 8, 12);\n"
        "INSERT INTO operators VALUES(31, 8, 13);\n"
        "INSERT INTO userdir VALUES(30, 11, 'cprg loop(40)');\n";
    ASSERT_TRUE(make_db("two", fixture_sql() + more));
    prog_name() = "two";
  }
  // Members are built before SetUp runs, so the scratch folder is already the current one when the
  // database is made.
  ScratchDir dir{ScratchDir::enter};
};

TEST_F(LoaderTwoFiles, LoopsOfOneLineInTwoFilesKeepTheirHeaders) {
  testing::internal::CaptureStdout();
  {
    txm::progdb::DbSession db(txm::model::prog_name());
    get_tables();
  }
  testing::internal::GetCapturedStdout();
  Loop* main_loop = nullptr;
  Loop* other = nullptr;
  for (Loop& l : loops()) {
    if (l.id == 4) main_loop = &l;
    if (l.id == 8) other = &l;
  }
  ASSERT_TRUE(main_loop && other);
  EXPECT_EQ(main_loop->header_oper, 7);
  EXPECT_EQ(other->header_oper, 30);
  EXPECT_EQ(main_loop->iter, 25);
  EXPECT_EQ(other->iter, 40);
}

// Writes the merge put into loops of the main unit's tree: a callee's write
// bound to the caller's variable, or its body's write now in the caller's
// loop.
TEST(MergedWriteFlags, WritesInLoopsClearPrivUnlessTheLoopMakesTheStoragePrivate) {
  struct Case {
    const char* name;
    bool in_loop;    // the write stands in a loop with a parent
    bool copy;       // a copy of an inner loop's access
    int dep;         // -1 none, else the kind on the callee's associate
    int dep_before;  // -1 none, else a kind before it
    Flag priv, not_written;
  };
  // A write clears both flags when it stands in a loop with a parent and the storage is not
  // private there. A private dependence saves priv but not not_write_in_loops, unless a ban comes
  // before it. A write in the root or a copied access changes neither flag.
  const Case cases[] = {
      {"no_dependence", true, false, -1, -1, 0, 0},
      {"private_storage", true, false, DEP_PRIV, -1, 1, 0},
      {"user_forbids_first", true, false, DEP_PRIV, DEP_NO_PRIV, 0, 0},
      {"body_of_the_main_unit", false, false, -1, -1, 1, 1},
      {"copied_up", true, true, -1, -1, 1, 1},
  };
  for (const Case& c : cases) {
    Var caller, callee;
    caller.name = "X";
    callee.name = "C";
    // Caller and callee names are different variables tied by the group number 7, so a dependence
    // on C must count for the write of X.
    caller.assoc_group = callee.assoc_group = 7;
    Loop root, loop;
    loop.parent = &root;
    root.children.push_back(&loop);
    Loop& holder = c.in_loop ? loop : root;
    VarAccess w, inner;
    w.var = &caller;
    w.mode = 'W';
    // A set link marks the access as a copy of one in an inner loop, and the derivation leaves
    // copies out.
    if (c.copy) w.that = &inner;
    holder.var_access.push_back(w);
    // The earlier kind is pushed first because the order in the list decides which one is met
    // first; -1 adds nothing.
    for (int kind : {c.dep_before, c.dep}) {
      if (kind < 0) continue;
      Depend d;
      d.kind = kind;
      d.var = &callee;
      holder.depends.push_back(d);
    }
    derive_merged_write_flags(&root);
    EXPECT_EQ(caller.priv, c.priv) << c.name;
    EXPECT_EQ(caller.not_write_in_loops, c.not_written) << c.name;
  }
}

}  // namespace
