#include "expert/versions/directive_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "expert/globals.h"
#include "expert/schemes/par_version.h"
#include "expert/versions/version_writer.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "progdb/schema.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"
#include "progdb/access.h"

namespace {

using namespace txm::model;
using txm::expert::schemes::BinDir;
using txm::expert::schemes::ParVersion;
using txm::testsupport::query_lines;
using txm::testsupport::ScratchDir;
namespace ev = txm::expert::versions;
namespace es = txm::expert::schemes;

// A main unit (file 1) calling a subroutine (file 2), one loop in each, an
// array in each; the versions are built by the test.
class DirectiveStore : public testing::Test {
 protected:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    ev::directive_store().clear();
    Routine& main = routines().emplace_back();
    main.id = 1, main.name = "MAIN", main.file = 1, main.first_oper_line = 3, main.first_oper = 10;
    Routine& sub = routines().emplace_back();
    sub.id = 2, sub.name = "SUB", sub.file = 2, sub.first_oper_line = 21, sub.first_oper = 30;
    // An index into routines(), not an id: index 0 is the routine with id 1.
    main_routine() = 0;
    Loop& l1 = loops().emplace_back();
    l1.id = 1, l1.line = 5, l1.routine = 1, l1.header_oper = 11, l1.oper_ids = {11, 12}, l1.oper_lines = {5, 6};
    Loop& l2 = loops().emplace_back();
    l2.id = 2, l2.line = 25, l2.routine = 2, l2.header_oper = 31, l2.oper_ids = {31, 32}, l2.oper_lines = {25, 26};
    Var& a = vars().emplace_back(1);
    a.name = "A", a.routine = 1, a.rank = 1;
    Var& b = vars().emplace_back(2);
    b.name = "B", b.routine = 2, b.rank = 1;
    // versions()[0] has to exist before version() can append to it.
    es::size_versions(2);
    // The writer opens the database by prog_name() and rows() opens it by file name, so "vw" and
    // "vw.db" must stay in agreement.
    txm::testsupport::TestDb("vw.db", txm::progdb::schema_statements).sql("").write();
    prog_name() = "vw";
  }
  void TearDown() override {
    es::versions().clear();
    ev::directive_store().clear();
    txm::model::tests::fresh_run_state();
  }

  // Appends to scheme 0, the one push_and_write() pushes. The position there is the order of the
  // calls; the id is whatever the test chooses.
  ParVersion& version(int id, const std::string& name) {
    ParVersion& v = es::versions()[0].emplace_back();
    v.id = id, v.template_name = name;
    return v;
  }
  // Code and text go in together because entry i of v_dir_bin belongs to entry i of lines. A
  // PARALLEL code without a loop is placed in the main unit.
  static void add(ParVersion& v, std::vector<int> code, const std::string& text, const Loop* loop = nullptr) {
    v.v_dir_bin.push_back(BinDir{std::move(code), 0.0f, loop});
    v.lines.push_back(text);
  }
  // The push must come first, since the writer takes its directive rows from the store. The inner
  // braces end the session before a test queries the file. The output of both steps is returned as
  // one text.
  std::string push_and_write() {
    testing::internal::CaptureStdout();
    ev::directive_store().push_scheme_results(0);
    {
      txm::progdb::DbSession db(txm::model::prog_name());
      ev::put_all_schemes_into_db();
    }
    return testing::internal::GetCapturedStdout();
  }
  std::vector<std::string> rows(const std::string& sql) { return query_lines("vw.db", sql); }

  // As a member it is built before SetUp() runs, so vw.db is created inside the scratch directory,
  // and it goes away only after TearDown().
  ScratchDir dir{ScratchDir::enter};
};

TEST_F(DirectiveStore, RowsOfAVersionByLineWithTheirFilesAndSentinels) {
  ParVersion& v = version(7, "V1");
  add(v, {es::DIR_DISTRIBUTE, 0, 1, 1, 1, 1}, "DISTRIBUTE A(BLOCK)");
  // The held text is written after the one that follows it, so INHERIT A leads the row and ALIGN
  // becomes its continuation line.
  add(v, {es::DIR_ALIGN, 1, 0, 0}, " ALIGN B(I) WITH A(I)");  // continues the next text
  add(v, {es::DIR_INHERIT, 0}, "INHERIT A");
  add(v, {es::DIR_LOOP_MARKER, 5, 0, 10}, "SEQ BEG");                          // markers are not stored
  add(v, {es::DIR_PARALLEL, 0, 0, 0, 25}, "PARALLEL (I) ON B(I)", &loops()[1]);  // a loop of the called unit
  add(v, {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON A(I)");
  add(v, {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON A(I)");  // the same text again: one row
  add(v, {es::DIR_REMOTE, 32}, "REMOTE_ACCESS (B(1))");            // an operator of the called unit
  version(8, "V2");                                  // no codes: no rows
  const std::string out = push_and_write();

  EXPECT_EQ(rows("SELECT * FROM pvers ORDER BY id"), (std::vector<std::string>{"7|V1| ", "8|V2| "}));
  EXPECT_EQ(rows("SELECT * FROM pdir ORDER BY rowid"),
            (std::vector<std::string>{
                "1|3|10|7|!TXM$ DISTRIBUTE A(BLOCK)",
                "1|3|10|7|!TXM$ INHERIT A,\n*TXM$* ALIGN B(I) WITH A(I)",
                "1|5|11|7|!TXM$ PARALLEL (I) ON A(I)",
                "2|25|31|7|!TXM$ PARALLEL (I) ON B(I)",
                "2|26|32|7|!TXM$ REMOTE_ACCESS (B(1))",
            }));
  EXPECT_NE(out.find("Push TXM-expert results into OpenMP structures\n"), std::string::npos);
  EXPECT_NE(out.find("add_dir[0][0]=PARALLEL (I) ON A(I)  line=5\n"), std::string::npos);
  // The traced sizes count the codes as given, including the marker and the duplicate that yield
  // no row of their own.
  EXPECT_NE(out.find("(*pAll_scheme)[0][0].v_dir_bin.size()=8\n(*pAll_scheme)[0][1].v_dir_bin.size()=0\n"),
            std::string::npos);
  EXPECT_NE(out.find("Put all schemes into bd\nput scheme 0 into tables\n1, 3, 10,  7, '!TXM$ DISTRIBUTE A(BLOCK)'\n"),
            std::string::npos);
  EXPECT_NE(out.find("put scheme 1 into tables\ninserted 2 schemes\n"), std::string::npos);
}

TEST_F(DirectiveStore, QuotesAndLongTextsAreStoredWhole) {
  // An apostrophe would end an SQL literal early, so the name shows whether values reach the table
  // unchanged.
  ParVersion& v = version(1, "it's");
  const std::string clause = "PARALLEL (I) ON A(I),\n*TXM$* REDUCTION (SUM(S1), SUM(S2), SUM(S3), SUM(S4), SUM(S5), SUM(S6), SUM(S7))";
  add(v, {es::DIR_PARALLEL, 1, 0, 0, 5}, clause);
  push_and_write();
  EXPECT_EQ(rows("SELECT T_ident FROM pvers"), std::vector<std::string>{"it's"});
  // The first 22 characters are "PARALLEL (I) ON A(I)," and its line end. The 80 characters after
  // it are cut at 71, and the other 9 go onto a new continuation line.
  EXPECT_EQ(rows("SELECT T_dir FROM pdir"),
            std::vector<std::string>{"!TXM$ " + clause.substr(0, 22 + 71) + "\n!TXM$*" + clause.substr(22 + 71)});
}

// Both units have a loop on line 5; the called unit's comes first in loops.
class DirectiveStoreOneLine : public DirectiveStore {
 protected:
  void SetUp() override {
    DirectiveStore::SetUp();
    loops()[1].line = 5, loops()[1].oper_lines = {5, 6};
    // The swap exchanges contents, not addresses, so the pointers below must be taken after it.
    // They hold as long as no loop is added.
    std::swap(loops()[0], loops()[1]);
    sub_loop = &loops()[0];
    main_loop = &loops()[1];
  }
  const Loop* sub_loop = nullptr;
  const Loop* main_loop = nullptr;
};

// File, line and text alone cannot separate these directives; the loop pointer decides, giving
// operator 11 in file 1 and operator 31 in file 2.
TEST_F(DirectiveStoreOneLine, EachParallelLoopGoesToItsOwnLoopsFileAndOperator) {
  add(version(3, "V"), {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON A(I)", main_loop);
  // The same text in the other file.
  add(es::versions()[0][0], {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON A(I)", sub_loop);
  add(version(4, "W"), {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON A(I)");  // no loop record: the main unit's file
  push_and_write();
  EXPECT_EQ(rows("SELECT * FROM pdir ORDER BY rowid"),
            (std::vector<std::string>{"1|5|11|3|!TXM$ PARALLEL (I) ON A(I)", "2|5|31|3|!TXM$ PARALLEL (I) ON A(I)",
                                      "1|5|11|4|!TXM$ PARALLEL (I) ON A(I)"}));
  const std::vector<BinDir>& both = es::versions()[0][0].v_dir_bin;
  const std::vector<BinDir>& bare = es::versions()[0][1].v_dir_bin;
  EXPECT_TRUE(ev::directive_store().has_parallel_loop_code(2, 5, both, 0));
  // The bare code carries no loop, so it counts for the main unit and not for the called one.
  EXPECT_FALSE(ev::directive_store().has_parallel_loop_code(2, 5, bare, 0));
  EXPECT_TRUE(ev::directive_store().has_parallel_loop_code(1, 5, bare, 0));
  EXPECT_EQ(ev::loop_id_of(1, 5), 1);
  EXPECT_EQ(ev::loop_id_of(2, 5), 2);
  EXPECT_EQ(ev::loop_id_of(2, 6), -1);
}

TEST_F(DirectiveStoreOneLine, CopiesOfOneLoopWithOneDirectiveGiveOneRow) {
  // The copy has another address but the same id 2, so the two directives cannot be matched by
  // pointer. It has to live until the push, because the code keeps its address.
  Loop copy = *sub_loop;  // a merged copy keeps its loop's id
  ParVersion& v = version(3, "V");
  add(v, {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON B(I)", sub_loop);
  add(v, {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON B(I)", &copy);
  push_and_write();
  EXPECT_EQ(rows("SELECT * FROM pdir"), std::vector<std::string>{"2|5|31|3|!TXM$ PARALLEL (I) ON B(I)"});
}

// Directive lines of the list go into the file they name, else the unit's.
TEST_F(DirectiveStore, DirectiveLinesKeepTheirOwnFiles) {
  version(7, "V");
  // The second entry names no file and lands in file 1, even though its operator 32 belongs to the
  // called unit. The version has no codes, so these lines are its only rows.
  ev::dir_lines() = {{"region", 25, 31, 2}, {"end region", 26, 32}};
  push_and_write();
  ev::dir_lines().clear();
  EXPECT_EQ(rows("SELECT file, line, oper, pver FROM pdir ORDER BY rowid"),
            (std::vector<std::string>{"2|25|31|7", "1|26|32|7"}));
}

// Two directives of one header that are not one loop's one directive: the
// run stops with a message naming the loop, file, line and version.
TEST_F(DirectiveStoreOneLine, ASecondParallelDirectiveOnOneHeaderStopsTheRun) {
  // The message prints a file name, which is looked up by id in this table.
  txm::testsupport::build_db("vw.db", "INSERT INTO files VALUES (2, 'sub.f');");
  Loop copy = *sub_loop;
  ParVersion& v = version(3, "V");
  add(v, {es::DIR_PARALLEL, 0, 0, 0, 5}, "PARALLEL (I) ON B(I)", sub_loop);
  // Same loop id and line as the directive before, but another code and text, so it cannot
  // collapse into one row like two equal copies.
  add(v, {es::DIR_PARALLEL, 0, 0, 1, 5}, "PARALLEL (I) ON B(I), ACROSS (B(1:0))", &copy);
  // The statement runs in a child process, and only its stderr is matched. Stdout is therefore
  // redirected there, after a flush so that text buffered earlier stays out. The parentheses are
  // escaped because the message is a regular expression.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(2, 1);
        txm::progdb::DbSession db(txm::model::prog_name());  // the message names the file
        ev::directive_store().push_scheme_results(0);
      },
      testing::ExitedWithCode(1),
      "ERROR: a second PARALLEL directive on loop 2 in file sub.f line 5 of version 3 \\(V\\)");
}

TEST_F(DirectiveStore, ASecondRunKeepsNamesAndMachineIdsApart) {
  txm::expert::machines().clear();
  // One record is reused, so count and speed carry over. Type 0 is stored as ethernet and type 2
  // as myrinet.
  txm::expert::Machine m;
  m.name = "default", m.comm_type = 0, m.proc_num = 8, m.proc_perf = 100;
  txm::expert::machines().push_back(m);
  m.name = "fast", m.comm_type = 2;
  txm::expert::machines().push_back(m);
  m.name = "odd", m.comm_type = 1;  // neither code: no row
  txm::expert::machines().push_back(m);
  version(1, "GROUP");
  version(2, "GROUP");  // a user grouping names every version alike
  push_and_write();
  // A second run is imitated by giving the same two versions new ids and the bare name again,
  // while the database keeps the first run's rows.
  es::versions()[0][0].id = 3, es::versions()[0][0].template_name = "GROUP";
  es::versions()[0][1].id = 4, es::versions()[0][1].template_name = "GROUP";
  push_and_write();
  // The first GROUP keeps its name; each later one gets its own id as a suffix, so id 3 becomes
  // GROUP_3.
  EXPECT_EQ(rows("SELECT * FROM pvers ORDER BY id"),
            (std::vector<std::string>{"1|GROUP| ", "2|GROUP_2| ", "3|GROUP_3| ", "4|GROUP_4| "}));
  EXPECT_EQ(rows("SELECT id, T_name, T_comm_type FROM machs ORDER BY id"),
            (std::vector<std::string>{"0|default|ethernet", "1|fast|myrinet", "2|default|ethernet", "3|fast|myrinet"}));
  // Ids are written back into the machine list: after 0 and 1 from the first run, "default" gets 2
  // and "fast" gets 3.
  EXPECT_EQ(txm::expert::machines()[1].id, 3);
}

}  // namespace
