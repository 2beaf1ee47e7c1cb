// Placing the loop distribution's directives in a version's codes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "expert/loops/closing_markers.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/tests/nest_model.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
namespace el = txm::expert::loops;
namespace sc = txm::expert::schemes;

struct Placed {
  std::vector<std::string> lines;
  std::vector<std::vector<int>> codes;
  std::vector<const Loop*> loops;
  std::string trace;
};

// Body > A(10) > B(20) > C(30), body > D(40) > E(50): A, B and D
// sequential (markers), C and E with directives of their own, in the
// loop distribution's order and out of it.
Placed place(bool with_markers) {
  txm::model::tests::fresh_run_state();
  NestModel m;
  Loop* body = m.loop(1, "");
  Loop* a = m.loop(10, "I", body);
  Loop* b = m.loop(20, "J", a);
  Loop* c = m.loop(30, "K", b);
  Loop* d = m.loop(40, "L", body);
  Loop* e = m.loop(50, "M", d);
  sc::versions().assign(1, std::vector<sc::ParVersion>(1));
  sc::ParVersion& v = sc::versions()[0][0];
  sc::BinDir distribute;
  distribute.data = {sc::DIR_DISTRIBUTE, 0, 1, 1, 0, 0};
  v.v_dir_bin.push_back(distribute);
  v.lines.push_back("DISTRIBUTE");
  el::directive_parts().assign(1, {});
  main_routine() = 0;
  std::unique_ptr<el::ClosingMarkers> marked;
  if (with_markers) marked = std::make_unique<el::ClosingMarkers>(v);
  const auto insert = [](const Loop* nest, const std::string& text, std::vector<int> data) {
    sc::BinDir code;
    code.data = std::move(data);
    el::insert_directive(nest, 0, 0, text, code);
  };
  const auto open = [&](const Loop* l) { insert(l, "SEQ BEG " + std::to_string(l->line), {7, l->line, 0, 5}); };
  const auto close = [&](const Loop* l) { insert(l, "SEQ END " + std::to_string(l->line), {7, l->line, 1}); };
  testing::internal::CaptureStdout();
  open(a);
  insert(a, "REMOTE A", {sc::DIR_REMOTE, 10, 0});
  close(a);
  open(b);
  close(b);
  insert(c, "PARALLEL C", {sc::DIR_PARALLEL, 30});
  open(d);
  close(d);
  insert(e, "PARALLEL E", {sc::DIR_PARALLEL, 50});
  insert(c, "REMOTE C", {sc::DIR_REMOTE, 30, 0});
  insert(b, "REMOTE B", {sc::DIR_REMOTE, 20, 0});
  insert(nullptr, "NOWHERE", {sc::DIR_PARALLEL, 0});  // a marker last: no nest, no place
  Placed r;
  // The lines but the counted ones: the count is the whole run's, not this nest's.
  std::istringstream trace(testing::internal::GetCapturedStdout());
  for (std::string line; std::getline(trace, line);)
    if (line.rfind("ss=", 0) != 0) r.trace += line + "\n";
  r.lines = v.lines;
  for (const sc::BinDir& x : v.v_dir_bin) {
    r.codes.push_back(x.data);
    r.loops.push_back(x.loop);
  }
  marked.reset();
  txm::model::tests::fresh_run_state();
  return r;
}

TEST(InsertDirective, InsideTheNearestEnclosingClosingMarker) {
  const Placed plain = place(false);
  EXPECT_EQ(plain.lines, (std::vector<std::string>{"DISTRIBUTE", "SEQ BEG 10", "REMOTE A", "SEQ BEG 20", "PARALLEL C",
                                                   "REMOTE C", "SEQ END 20", "REMOTE B", "SEQ END 10", "SEQ BEG 40",
                                                   "PARALLEL E", "SEQ END 40"}));
  // The loops with closing markers known: the same places, the same trace.
  const Placed kept = place(true);
  EXPECT_EQ(kept.lines, plain.lines);
  EXPECT_EQ(kept.codes, plain.codes);
  EXPECT_EQ(kept.trace, plain.trace);
  EXPECT_EQ(kept.loops.size(), plain.loops.size());
}

}  // namespace
