#include "expert/dumps.h"

#include <gtest/gtest.h>

#include <string>

#include "expert/loader.h"
#include "expert/sections.h"
#include "expert/tests/fixture_test.h"
#include "model/globals.h"
#include "model/list_print.h"
#include "model/usage_print.h"
#include "model/vocabulary.h"
#include "passes/assoc/associations.h"
#include "testsupport/scratch_dir.h"

using namespace txm::expert;
using namespace txm::passes::assoc;
using namespace txm::model;
using txm::expert::tests::FixtureTest;
using txm::testsupport::read_file;

namespace {

class Dumps : public FixtureTest {
 protected:
  void SetUp() override {
    FixtureTest::SetUp();
    if (HasFatalFailure()) return;
    load();
    set_routine_ids();
  }

  template <typename F>
  static std::string output(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
  static Loop* loop(int id) {
    for (Loop& l : loops())
      if (l.id == id) return &l;
    return nullptr;
  }
};

TEST_F(Dumps, Vars) {
  std::string out = output(print_vars);
  const char* expected =
      "0 addr=1 var 1.N priv not_write_in_loops \n"
      "1 addr=2 var 1.A (1:100) \n"
      "2 addr=3 var 1.B (1:10) call io_restrict priv not_write_in_loops \n"
      "3 addr=3 var 1.X (1:10) io_restrict \n"
      "4 addr=5 var 1.I priv not_write_in_loops \n"
      "5 addr=6 var 1.J priv not_write_in_loops \n"
      "6 addr=2 var 2.A (1:100) priv not_write_in_loops \n"
      "7 addr=8 var 2.P (-1:-1) \n"
      "8 addr=9 var 2.K priv not_write_in_loops \n"
      "9 addr=10 var 1.S red priv \n"
      "10 addr=11 var 2.L priv not_write_in_loops \n"
      "11 addr=12 var -1.TXM_XP_TEMP priv not_write_in_loops \n"
      "rank=0 count=7\nrank=1 count=5\nrank=2 count=0\nrank=3 count=0\nrank=4 count=0\n"
      "rank=5 count=0\nrank=6 count=0\nrank=7 count=0\nrank=8 count=0\nrank=9 count=0\n";
  EXPECT_EQ(out, expected);
}

TEST_F(Dumps, TaskVariants) {
  default_task() = 0;
  EXPECT_EQ(output(print_task_variants), "task 0 'default' 'N's base size'  total=1\ntask var 1.N = 100\n");
}

TEST_F(Dumps, LoopTree) {
  std::string out = output([] { print_loop_tree(routines()[0].root, 0); });
  const char* expected =
      "loop (no_var, iter=10)  Line=1   Time=0   oper_inside=2 11 15    usage:x>1:A x>1:B \n"
      "  loop (1 100)  Line=6   Time=0   oper_inside=6    dep:red:('S' 0) OUT:('S') \n"
      "    +loop (1 25)  Line=7   Time=2   oper_inside=7 8 9    usage:W>1:A(I) R>1:B(J) R>1:S W>1:S "
      "R>1:A(I*J) R>1:B    dep:priv:('S') FLOWreg:('A') dep_t=4 \n"
      "  loop (1 10)  Line=12   Time=4   oper_inside=12 13 14    usage:W>1:X(I) x>1:X(I) x>1:B(I) \n";
  EXPECT_EQ(out, expected);
  // A bound without a value, and no children at a negative depth.
  out = output([] { print_loop_tree(routines()[1].root, -1); });
  EXPECT_EQ(out, "loop (no_var, iter=10)  Line=20   Time=0   oper_inside=21 \n");
  out = output([] { print_loop_tree(loop(6), 0); });
  EXPECT_EQ(out, "loop (1 #CBC#)  Line=24   Time=1   oper_inside=24 25    usage:W>2:P(L) R>2:A(L) R>2:K \n");
}

TEST_F(Dumps, DependInfo) {
  std::string out = output(print_depend_info);
  const char* expected =
      "\nDEPEND_INFO\n"
      "routine::MAIN()\n"
      "loop    Line=1   \n"
      "  loop    Line=6   var=I    depends: OUTred('S' SUM) \n"
      "    +loop    Line=7   var=J    depends: \n"
      "  loop    Line=12   var=I \n"
      "\n"
      "routine::SUB(P,K)\n"
      "loop    Line=20   \n"
      "  loop    Line=24   var=L \n"
      "\n"
      "routine::LIB()\n"
      "\n";
  EXPECT_EQ(out, expected);
}

TEST_F(Dumps, ArrayWriteInfo) {
  // An array written twice is listed once; written and passed to a call,
  // twice. The tight nest at line 7 has no line of its own.
  VarAccess again = loop(4)->var_access[0];
  again.id = 60;
  loop(4)->var_access.push_back(again);
  VarAccess call = again;
  call.id = 61;
  call.mode = 'x';
  loop(4)->var_access.push_back(call);
  std::string out = output(print_array_write_info);
  const char* expected =
      "\nARRAY_WRITE_INFO\n"
      "routine::MAIN()\n"
      "loop    Line=1   \n"
      "  loop    Line=6   var=I \n"
      "  loop    Line=12   var=I    WRITE: 1.X 1.X 1.B\n"
      "\n"
      "routine::SUB(P,K)\n"
      "loop    Line=20   \n"
      "  loop    Line=24   var=L    WRITE: 2.P\n"
      "\n"
      "routine::LIB()\n"
      "\n";
  EXPECT_EQ(out, expected);
}

TEST_F(Dumps, ReductionNamesAndLists) {
  const char* names[] = {"SUM", "PRODUCT", "MAX", "MIN", "AND", "OR", "EQV", "NEQV", "MAXLOC", "MINLOC", "", ""};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(reduction_op_name(k), names[k]);
  EXPECT_EQ(reduction_op_name(-1), "");
  EXPECT_EQ(output([] { print_int_list({3, -1}); }), "3 -1 \n");
  EXPECT_EQ(output([] { print_flag_list({0, 1}); }), "0 1 \n");
  EXPECT_EQ(output([] { print_int_lists({{1}, {}, {2, 3}}); }), "1 \n\n2 3 \n");
}

TEST_F(Dumps, Usage) {
  VarAccess a;
  a.var = &vars()[1];
  a.mode = 'R';
  a.var->routine = 3;
  EXPECT_EQ(output([&] { print_usage(a); }), "R>3:A");
  a.index = {&expressions()[2], nullptr};
  EXPECT_EQ(output([&] { print_usage(a); }), "R>3:A(I, #)");
}

using DumpsDeath = Dumps;

TEST_F(DumpsDeath, LoopOutsideAnyUnit) {
  loop(4)->routine = 77;
  EXPECT_EXIT(
      {
        std::freopen("stop.txt", "w", stdout);
        print_loop_tree(routines()[0].root, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  std::string out = read_file("stop.txt");
  EXPECT_EQ(out.substr(out.size() - 14), "routine error\n");
}

}  // namespace

namespace {

TEST_F(Dumps, CallTreeAndSectors) {
  std::string out = output([] { print_call_tree(); });
  EXPECT_EQ(out.rfind("\nCALL TREE\nroutine::MAIN()\nloop (no_var, iter=10)   Line=1   oper_lines: 2 11 15 \n"
                      "  call SUB in line 11\n  loop (1 100)   Line=6   oper_lines: 6 \n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("routine::SUB(P,K)\nloop (no_var, iter=10)   Line=20   oper_lines: 21 \n"
                     "  loop (1 ## K)   Line=24   oper_lines: 24 25 \n\n"),
            std::string::npos)
      << out;
  out = output([] { print_call_tree(true); });
  EXPECT_EQ(out.find("SUB(P,K)"), std::string::npos);
  EXPECT_EQ(out.find("call SUB"), std::string::npos);

  out = output([] { print_all_loop_trees(); });
  EXPECT_EQ(out.rfind("\nLOOP TREE\nroutine::MAIN()\nloop (no_var, iter=10)  Line=1", 0), 0u) << out;

  out = output([] {
    for (Routine& u : routines()) build_array_sections(u.root);
    print_array_write_sectors();
  });
  EXPECT_NE(out.find("\nARRAY_WRITE_INFO_SECTOR\nroutine::MAIN()\nloop    Line=1   \n\n  loop    Line=6   var=I \n\n min=-1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  loop    Line=12   var=I WRITE: X(1:10)\n\nWILL USE in loops  min=-1\n"),
            std::string::npos)
      << out;
}

}  // namespace
