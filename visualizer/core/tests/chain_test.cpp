// The readers on databases that the tool chain wrote from small Fortran
// programs: a call tree with a twice-called unit and a recursive pair, a
// reduction and a private variable set by the user, and a loop carrying
// flow and anti dependences.
#include <gtest/gtest.h>

#include <map>

#include "fixture_db.h"
#include "testsupport/run_program.h"
#include "visualizer/core/read_control.h"
#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"
#include "visualizer/core/read_param_expert.h"
#include "visualizer/core/read_vars.h"

using namespace txm::viscore;
namespace ts = txm::testsupport;

namespace {

// Each test gets its own scratch directory and a database built there by the real programs. Ids
// are therefore looked up by name or source line instead of being written into the tests.
class VisChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both sources are parsed into the same project before the later programs run on it. Each step
    // needs the output of the one before, so a failed status ends the set-up at once.
    for (const char* f : {"chain_main.for", "chain_subs.for"}) {
      dir.write(f, ts::read_file(std::string(TXM_TEST_SRC_DIR) + "/tests/fixtures/" + f));
      ASSERT_EQ(run("parse", {"-lgstd", "-a", "prog.proj", f}), 0) << f;
    }
    ASSERT_EQ(run("Merrow", {"prog.proj"}), 0);
    ASSERT_EQ(run("Sorvik", {"prog"}), 0);
    ASSERT_EQ(run("TXM_xp", {"prog"}), 0);
    ts::build_db("prog.db", "DELETE FROM pdir; DELETE FROM pvers; DELETE FROM machs; DELETE FROM grids; DELETE FROM griddims; DELETE FROM parperf;");  // the tests bring their own versions
    // The loops are identified by their source lines, so moving lines in the Fortran fixtures
    // changes what these queries find. The third also asks for a loop variable, because one()
    // accepts a single row only.
    loop10 = one("SELECT id FROM loops WHERE line = 9");
    loop20 = one("SELECT id FROM loops WHERE line = 12");
    loop30 = one("SELECT id FROM loops WHERE line = 5 AND var IS NOT NULL");
  }

  int run(const std::string& program, const std::vector<std::string>& args) {
    ts::RunResult r = ts::run_program(program, args);
    log += r.out + r.err;
    return r.status;
  }
  // Gives -1 unless exactly one row matches, so an ambiguous query counts as a miss just like an
  // empty one.
  int one(const std::string& sql) const {
    std::vector<std::string> rows = ts::query_lines(dir.file("prog.db"), sql);
    return rows.size() == 1 ? std::stoi(rows[0]) : -1;
  }
  int unit(const std::string& name) const {
    return one("SELECT id FROM routines WHERE T_ident = '" + name + "'");
  }

  // The expert's rows that the chain does not write yet, with its ids.
  void add_expert_rows() {
    std::string sql = ts::read_file(std::string(TXM_TEST_SRC_DIR) + "/tests/fixtures/expert_rows.sql");
    // The script holds placeholders where ids belong, because the chain assigns those ids. The
    // last one stands for the usage row in which loop20 writes B.
    const std::map<std::string, int> ids = {
        {"{LOOP10}", loop10},
        {"{LOOP20}", loop20},
        {"{B_WRITE}", one("SELECT usage.id FROM usage, operators, vars WHERE usage.oper = operators.id AND "
                          "usage.var = vars.id AND vars.T_ident = 'B' AND usage.T_mode = 'WRITE' AND "
                          "operators.loop = " + std::to_string(loop20))}};
    for (const auto& [key, id] : ids)
      for (size_t at = sql.find(key); at != std::string::npos; at = sql.find(key))
        sql.replace(at, key.size(), std::to_string(id));
    ts::build_db("prog.db", sql);
  }

  // The programs and readers use relative names such as prog.proj and prog, which resolve in this
  // directory.
  ts::ScratchDir dir{ts::ScratchDir::enter};
  std::string log;
  int loop10 = -1, loop20 = -1, loop30 = -1;
};

// Checks the files with their units first, then walks the call records depth first and compares
// the indented tree.
TEST_F(VisChainTest, CallTreeEndsAtTheRecursivePair) {
  CReadGeneralRouts g;
  ASSERT_EQ(g.Read("prog"), 4);
  std::string files;
  int id = 0, rec = 0;
  std::string name;
  for (int more = g.GetFirstFile(id, name, rec); more; more = g.GetNextFile(id, name, rec)) {
    files += name + ":";
    int pu, line, last, root, r;
    std::string pu_name;
    while (g.GetNextPU(pu, pu_name, line, last, root, r)) files += " " + pu_name + "(" + std::to_string(line) + ")";
    files += ";";
  }
  EXPECT_EQ(files, "chain_main.for: MAIN(1);chain_subs.for: INIT(1) PING(10) PONG(14);");

  g.SetWindow(0);
  std::string tree;
  std::function<void(int, int)> visit = [&](int r, int depth) {
    int f0, f1, f2, f3;
    // The out parameters come in the order f2, f3, f0, f1. Here f0 is the unit's id and f3 the
    // number printed after the @.
    g.GetRecord(r, f2, f3, f0, f1);
    std::string unit_name;
    int line = 0, record = 0;
    g.GetPUById(f0, unit_name, line, record);
    tree += std::string(static_cast<size_t>(depth), ' ') + unit_name + "@" + std::to_string(f3) + "\n";
    int is_loop = 0, child = 0;
    for (int ok = g.GetNextChild(0, 0, r, is_loop, child); ok;) {
      // The child's subtree is written before child is replaced by its next sibling, which keeps
      // the output in depth-first order.
      visit(child, depth + 1);
      int next = 0;
      // The next sibling is asked for with first argument 1 and, if that finds none, with 0; the
      // walk ends when both fail.
      ok = g.GetNextChild(1, 1, child, is_loop, next) || g.GetNextChild(0, 1, child, is_loop, next);
      child = next;
    }
  };
  int is_loop = 0, main_record = 0;
  ASSERT_EQ(g.GetNextChild(0, 0, 0, is_loop, main_record), 1);
  visit(main_record, 0);
  // INIT is called twice; PING and PONG call each other.
  EXPECT_EQ(tree, "MAIN@1\n INIT@6\n INIT@7\n PING@16\n  PONG@12\n   PING@16\n");
  // Loop records: the two loops of MAIN and the one of INIT, at depth 2.
  int f0, f1, f2, f3, loop_part;
  g.GetRecordEx(g.FindLoopRecord(loop20), f2, f3, f0, f1, loop_part);
  EXPECT_EQ(std::to_string(f0) + "," + std::to_string(f1) + "," + std::to_string(f3) + "," + std::to_string(loop_part),
            std::to_string(unit("MAIN")) + ",12,2,1");
}

TEST_F(VisChainTest, LoopTextsOfTheAnalysedLoops) {
  CReadLoops r;
  r.Read("prog");
  ASSERT_EQ(r.SetCurrentPU(unit("MAIN")), 1);
  // Selecting the unit makes its root loop current, so the first step down reaches loop10.
  ASSERT_EQ(r.GetNextLoop(0), loop10);
  std::string label;
  for (int kind : {1, 2, 3, 4}) label += r.GetColumnText(kind) + ",";
  // The four columns together form the loop's header: variable, first value, last value and step.
  EXPECT_EQ(label, "I,1,N,1,");
  // The analyser's sum and the user's SUM; I's output and PRIV rows hide
  // each other.
  EXPECT_EQ(r.GetColumnText(13), "RED(sum(S));U_RED(SUM(S));OUT(S);");
  EXPECT_EQ(r.GetColumnText(14), "S;A(I);I;N");
  EXPECT_EQ(r.GetColumnText(15), "S;I");
  // GetNextLoop(0) goes down from the current loop, so without this climb it would look for
  // children of loop10 and not reach its sibling loop20.
  ASSERT_NE(r.GetNextLoop(2), -1);  // back to the root loop
  ASSERT_EQ(r.GetNextLoop(0), loop20);
  // The loop starts at 2, so the subscripts I-1 in the texts below start at element 1.
  EXPECT_EQ(r.GetColumnText(2), "2");
  EXPECT_EQ(r.GetColumnText(13), "FLOW+ANTI(B)+REG(B);FLOW+ANTI(A)+REG(A);");
  EXPECT_EQ(r.GetColumnText(14), "I;B(I-1);A(I);B(I);N");
  EXPECT_EQ(r.GetColumnText(15), "B(I);A(I-1);I");
  EXPECT_EQ(r.GetColumnText(16), "");

  // The user's private T in INIT is listed, though its rows are hidden.
  ASSERT_EQ(r.SetCurrentPU(unit("INIT")), 1);
  ASSERT_EQ(r.GetNextLoop(0), loop30);
  EXPECT_EQ(r.GetColumnText(13), "");
  EXPECT_EQ(r.GetColumnText(17), "X(M),M");
  // pos is the cursor of the walk: it starts at 0 and is moved by each call, so the second call
  // looks past T and finds nothing more.
  int pos = 0;
  std::string kind, var, red, loc, count, seventh;
  ASSERT_EQ(r.GetDependences(pos, kind, var, red, loc, count, seventh), 1);
  EXPECT_EQ(kind + "|" + var, "private|T");
  EXPECT_EQ(r.GetDependences(pos, kind, var, red, loc, count, seventh), 0);
}

TEST_F(VisChainTest, VariablesOfTheMainUnit) {
  CReadVars v;
  v.Read("prog");
  ASSERT_EQ(v.SetCurrentPU(unit("MAIN")), 1);
  std::string all;
  // The type column describes the variable fetched last, so it is read in the body, before the
  // loop's step moves on to the next one.
  for (std::string t = v.GetNextVar(); !t.empty(); t = v.GetNextVar()) all += t + "[" + v.GetColumnText(3) + "] ";
  EXPECT_EQ(all, "A(100)[REAL] B(100)[REAL] N[INTEGER] S[REAL] I[INTEGER] ");
}

TEST_F(VisChainTest, VersionsWithAndWithoutPredictions) {
  CReadControl control;
  EXPECT_EQ(control.ReadTable("prog", "pvers"), 1);  // the expert wrote no versions yet
  CReadParamExpert before;
  // This reader keeps the tables as they were at this moment. The rows added below are seen only
  // by a later Read, hence the separate reader p.
  before.Read("prog");
  int v = 0, g = 0, c = 0, m = 0;
  EXPECT_EQ(before.FindBestVersion(v, g, c, m), 0);

  add_expert_rows();
  EXPECT_EQ(control.ReadTable("prog", "pvers"), 0);
  int first = 0, cursor = -1;
  EXPECT_EQ(control.GetFirstVersion("pvers", first, cursor), 2);
  EXPECT_EQ(first, 1);

  CReadParamExpert p;
  EXPECT_EQ(p.Read("prog"), 1);
  ASSERT_EQ(p.FindBestVersion(v, g, c, m), 1);
  int id = 0;
  // GetScheme takes a row counted from 0 while v is an id counted from 1, hence v - 1. The other
  // three take the ids as FindBestVersion returned them.
  EXPECT_EQ(p.GetScheme(v - 1, id) + "," + p.GetGridText(g) + "," + p.GetVariantName(c) + "," + p.GetMachineName(m),
            "v_1,2x4,default,eth");
  EXPECT_EQ(p.GetFirstGridOfVersion(2), -1);  // the version without predictions

  CReadLoops r;
  r.Read("prog");
  r.SetCurrentPU(unit("MAIN"));
  r.GetNextLoop(0);
  // The arguments after the kind are version, grid, variant and machine; kind 8 is the parallel
  // time. Version 2 has no prediction and gives an empty text.
  EXPECT_EQ(r.GetTimes(8, 1, 1, 1, 1), "10.000000");
  EXPECT_EQ(r.GetTimes(8, 2, 1, 1, 1), "");
  ASSERT_NE(r.GetNextLoop(2), -1);
  ASSERT_EQ(r.GetNextLoop(0), loop20);
  // Reasons are shown for the chosen version: loop20 has one under version 1 and none once version
  // 2 is set below.
  r.SetScheme(1);
  // The reason text is Sorvik's first row, handed on byte for byte.
  const std::string reason = ts::query_lines(dir.file("prog.db"), "SELECT T_text FROM loop_info_type WHERE id = 1")[0];
  EXPECT_EQ(r.GetColumnText(16), reason + "; ");
  EXPECT_EQ(r.GetColumnText(11), "v_1,");
  EXPECT_EQ(r.GetLoopInfoUsagesText(15), "B(I);");
  r.SetScheme(2);
  EXPECT_EQ(r.GetColumnText(16), "");

  CReadVars vars;
  vars.Read("prog");
  vars.SetCurrentPU(unit("MAIN"));
  std::map<std::string, std::string> distribution;
  // The map is keyed by the whole declaration text, so the arrays are looked up with their bounds,
  // as A(100).
  for (std::string t = vars.GetNextVar(); !t.empty(); t = vars.GetNextVar()) distribution[t] = vars.GetColumnText(9);
  EXPECT_EQ(distribution["A(100)"], "v_1-(BLOCK)");
  // B is aligned with A, so its column shows the target A(I) where A shows its own format. The
  // scalar S has no dimensions and gets an empty text.
  EXPECT_EQ(distribution["B(100)"], "v_1-A(I)");
  EXPECT_EQ(distribution["S"], "");
}

}  // namespace
