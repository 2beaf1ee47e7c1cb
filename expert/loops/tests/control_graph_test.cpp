/*
 * Builds control graphs from small loop nests and checks how statement lines are grouped into
 * blocks and how jumps link them. Each test sets line lists on model loops, then one helper builds
 * and prints the graph, so both the block structure and the printed trace can be compared. Jumps
 * come as two parallel lists, sources and targets, matched by position.
 */
#include "expert/loops/control_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/loops/tests/nest_model.h"

namespace {

using txm::expert::loops::tests::NestModel;
using txm::expert::loops::ControlGraph;
using txm::model::Loop;

void give_lines(Loop* l, std::vector<int> lines) {
  l->oper_lines = lines;
  l->oper_ids.clear();
  for (int x : lines) l->oper_ids.push_back(x * 10);
}

// The capture spans both calls, so the returned text holds the jump trace of the build first and
// the printed graph after it.
std::string build_and_print(ControlGraph& g, const Loop* body, const std::vector<int>& from,
                            const std::vector<int>& to) {
  testing::internal::CaptureStdout();
  txm::expert::loops::build_control_graph(g, body, from, to);
  txm::expert::loops::print_control_graph(g);
  return testing::internal::GetCapturedStdout();
}

TEST(ControlGraph, StatementsBeforeBetweenAndAfterTwoLoopsMakeThreeBlocks) {
  NestModel m;
  Loop* body = m.loop(1, "");
  body->last_line = 100;
  Loop* a = m.loop(10, "I", body);
  a->last_line = 20;
  Loop* b = m.loop(30, "J", body);
  b->last_line = 40;
  give_lines(body, {2, 3, 25, 26, 50});
  give_lines(a, {11});
  give_lines(b, {31, 32});
  ControlGraph g;
  std::string out = build_and_print(g, body, {}, {});
  // The body's lines split into three blocks around the loops, and each loop adds one of its own,
  // all in source order.
  ASSERT_EQ(g.blocks.size(), 5u);
  EXPECT_EQ(g.entry, 0);
  EXPECT_EQ(g.blocks[0].oper_lines, (std::vector<int>{2, 3}));
  EXPECT_EQ(g.blocks[0].oper_ids, (std::vector<int>{20, 30}));
  EXPECT_EQ(g.blocks[1].oper_lines, (std::vector<int>{11}));
  EXPECT_EQ(g.blocks[2].oper_lines, (std::vector<int>{25, 26}));
  EXPECT_EQ(g.blocks[3].oper_lines, (std::vector<int>{31, 32}));
  EXPECT_EQ(g.blocks[4].oper_lines, (std::vector<int>{50}));
  EXPECT_NE(out.find("CONTROL GRAPH\n  oper_lines=2 3 \n  oper_lines=11 \n  oper_lines=25 26 \n"), std::string::npos)
      << out;
}

TEST(ControlGraph, TightChainGivesItsLinesToTheInnermostLoop) {
  NestModel m;
  Loop* body = m.loop(1, "");
  body->last_line = 100;
  Loop* outer = m.loop(10, "J", body);
  Loop* inner = m.loop(11, "I", outer, true);
  outer->last_line = inner->last_line = 20;
  give_lines(body, {});
  give_lines(outer, {10});
  give_lines(inner, {12, 13});
  ControlGraph g;
  std::string out = build_and_print(g, body, {}, {});
  ASSERT_EQ(g.blocks.size(), 1u);
  EXPECT_EQ(g.blocks[0].oper_lines, (std::vector<int>{10, 12, 13}));
  EXPECT_NE(out.find("add from loop 10   oper_line=10\n"), std::string::npos);
}

TEST(ControlGraph, JumpsSetNextToTheEarliestTargetAndKeepTheOthers) {
  NestModel m;
  Loop* body = m.loop(1, "");
  body->last_line = 100;
  Loop* a = m.loop(10, "I", body);
  a->last_line = 15;
  Loop* b = m.loop(30, "J", body);
  b->last_line = 35;
  give_lines(body, {5, 6, 20, 40});
  give_lines(a, {11});
  give_lines(b, {31});
  ControlGraph g;
  // 5 -> 6 lies inside one block; 6 -> 40, then 6 -> 20; 99 is no line.
  std::string out = build_and_print(g, body, {5, 6, 6, 99}, {6, 40, 20, 5});
  ASSERT_EQ(g.blocks.size(), 5u);
  const auto& s = g.blocks[0];
  // A negative next would become a huge index in the cast below, so the test stops here first.
  ASSERT_GE(s.next, 0);
  EXPECT_EQ(g.blocks[static_cast<size_t>(s.next)].oper_lines.front(), 20);
  ASSERT_EQ(s.jumps.size(), 1u);
  EXPECT_EQ(g.blocks[static_cast<size_t>(s.jumps[0])].oper_lines.front(), 40);
  EXPECT_NE(out.find("mezh_block_jumps\n  block 5 -> 40\n  block 5 -> 20\nERROR\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  oper_lines=5 6   next_bl=20 jump 40 \n"), std::string::npos) << out;
}

TEST(ControlGraph, BodyWithoutOperatorsHasNoBlock) {
  NestModel m;
  Loop* body = m.loop(1, "");
  ControlGraph g;
  std::string out = build_and_print(g, body, {}, {});
  EXPECT_TRUE(g.blocks.empty());
  EXPECT_EQ(g.entry, -1);
  // Both headings are printed even when there are no blocks.
  EXPECT_EQ(out, "mezh_block_jumps\n\nCONTROL GRAPH\n");
}

}  // namespace
