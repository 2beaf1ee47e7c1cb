// The GPU-region expert on programs built in memory: cycles of the control
// graph and regions at the end of a loop body.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "expert/gpu/gpu_expert.h"
#include "expert/loops/control_graph.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
using txm::expert::gpu::GpuRegion;
using txm::expert::versions::DirLine;

class GpuModel : public testing::Test {
 protected:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    Routine main;
    main.id = 1;
    main.name = "MAIN";
    main.file = 7;
    routines().push_back(main);
    main_routine() = 0;
  }
  void TearDown() override {
    txm::model::tests::fresh_run_state();
    txm::expert::loops::control_graph() = {};
  }

  Var* var(const std::string& name, int rank = 0) {
    Var v;
    v.id = static_cast<int>(vars().size()) + 1;
    v.name = name;
    v.routine = 1;
    v.rank = rank;
    v.assoc_group = v.id;
    vars().push_back(v);
    return &vars().back();
  }
  // Operator ids are the lines; accesses (variable, mode) per operator line.
  Loop* loop(int line, int last, Loop* parent, std::vector<int> lines, Var* index = nullptr,
             std::initializer_list<std::pair<int, std::pair<Var*, char>>> uses = {}) {
    Loop l;
    l.id = static_cast<int>(loops().size()) + 1;
    l.line = line;
    l.last_line = last;
    l.header_oper = line;
    l.routine = 1;
    l.parent = parent;
    l.var = index;
    l.oper_lines = lines;
    l.oper_ids = lines;
    for (const auto& u : uses) {
      VarAccess a;
      a.var = u.second.first;
      a.mode = u.second.second;
      a.oper = u.first;
      l.var_access.push_back(a);
    }
    loops().push_back(l);
    Loop* p = &loops().back();
    if (parent) parent->children.push_back(p);
    return p;
  }
  std::vector<std::string> run(const std::vector<int>& from, const std::vector<int>& to) {
    testing::internal::CaptureStdout();
    txm::expert::loops::build_control_graph(txm::expert::loops::control_graph(), routines()[0].root, from, to);
    std::vector<DirLine> dirs;
    std::vector<GpuRegion> regions;
    txm::expert::gpu::gpu_expert(dirs, regions);
    trace_ = testing::internal::GetCapturedStdout();
    regions_ = regions;
    std::vector<std::string> out;
    for (const DirLine& d : dirs) {
      out.push_back(std::to_string(d.line) + "/" + std::to_string(d.oper) + " " + d.text);
      // Every line names its operator's file: the main unit's here.
      EXPECT_EQ(d.file, routines()[0].file) << out.back();
    }
    return out;
  }

  std::string trace_;
  std::vector<GpuRegion> regions_;
};

using Texts = std::vector<std::string>;

// Five neighbouring loops make one region. Its blocks 20 and 30 jump to
// each other, as do 40 and 50, and 50 jumps on to the statements after the
// loops, which jump back to the first statement. A, written in part at 10
// and read only at 50, which the forward search never reaches, is local;
// the read at 61 fetches it. Both searches end.
TEST_F(GpuModel, SearchesEndOnCyclesOfTheControlGraph) {
  Var *i = var("I"), *a = var("A", 1), *s = var("S");
  Loop* body = loop(1, 70, nullptr, {2, 60, 61, 70});
  routines()[0].root = body;
  body->var_access.push_back(VarAccess{0, s, nullptr, nullptr, 'W', 60, {}});
  body->var_access.push_back(VarAccess{0, a, nullptr, nullptr, 'R', 61, {}});
  loop(10, 14, body, {10, 11, 14}, i, {{11, {a, 'W'}}});
  loop(20, 24, body, {20, 21, 24}, i);
  loop(30, 34, body, {30, 31, 34}, i);
  loop(40, 44, body, {40, 41, 44}, i, {{41, {a, 'W'}}});
  loop(50, 54, body, {50, 51, 54}, i, {{51, {a, 'R'}}});
  const Texts dirs = run({14, 24, 34, 44, 54, 54, 61}, {20, 30, 20, 50, 40, 60, 2});
  ASSERT_EQ(regions_.size(), 1u) << trace_;
  EXPECT_NE(trace_.find("inout A\nINSIDE first write A in block 10\nWrite sect\nZERO\nlocal 0 A\n"), std::string::npos)
      << trace_;
  EXPECT_EQ(regions_[0].local, (std::vector<Var*>{a})) << trace_;
  EXPECT_NE(trace_.find("curr_bl=60\nprev_bl=50\nprev_reg_bl=50\nprev_bl=40\nprev_reg_bl=40\n"), std::string::npos)
      << trace_;
  EXPECT_EQ(dirs, (Texts{"10/10 region inout(A)", "60/60 end region", "61/61 get_actual(A)"})) << trace_;
}

// A nest that ends its enclosing loop's body: "end region" goes before the
// next operator of the loops outside; past the unit's end, after the nest.
TEST_F(GpuModel, RegionAtTheEndOfABodyGetsADefinedEndLine) {
  struct Case {
    std::vector<int> body_lines;
    const char* end;
  } cases[] = {{{2, 30}, "30/30 end region"}, {{2}, "21/20 end region"}};
  for (const Case& c : cases) {
    SetUp();
    Var *i = var("I"), *k = var("K"), *x = var("X"), *b = var("B", 1);
    Loop* body = loop(1, 30, nullptr, c.body_lines);
    routines()[0].root = body;
    Loop* outer = loop(10, 20, body, {10, 11}, k, {{11, {x, 'W'}}});
    loop(12, 20, outer, {12, 13, 20}, i, {{13, {b, 'W'}}});
    const Texts dirs = run({}, {});
    EXPECT_EQ(dirs, (Texts{"12/12 region out(B)", c.end})) << trace_;
  }
}

}  // namespace
