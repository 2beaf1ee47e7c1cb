// The array graph saved into the text dump and read back, and the shape of
// the graph the expert builds, checked inside a run of the main sequence.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "expert/main_sequence.h"
#include "expert/schemes/array_graph.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

namespace {

using namespace txm::expert::schemes;

const char* const kGraphMark = "\n== graph after the run\n";

// Every arc joins two nodes of the list, each node's id is its position,
// and every arc is held in the lists of both of its ends, once in each.
std::string graph_faults() {
  std::string faults;
  for (size_t p = 0; p < array_graph().nodes.size(); ++p)
    if (array_graph().nodes[p].id != static_cast<int>(p)) faults += "node id " + std::to_string(p) + "\n";
  if (array_graph().arc_lists.size() != array_graph().nodes.size()) faults += "list count\n";
  for (size_t p = 0; p < array_graph().arc_lists.size(); ++p)
    for (const GraphArc& arc : array_graph().arc_lists[p]) {
      int a = node_position(arc.a), b = node_position(arc.b);
      if (a < 0 || b < 0) {
        faults += "arc end outside the nodes\n";
        continue;
      }
      if (a != static_cast<int>(p) && b != static_cast<int>(p)) faults += "arc in a list of neither end\n";
      size_t other = static_cast<size_t>(a == static_cast<int>(p) ? b : a);
      int held = 0;
      for (const GraphArc& o : array_graph().arc_lists[other])
        if (o.a == arc.a && o.b == arc.b && o.expr_1 == arc.expr_1 && o.expr_2 == arc.expr_2) ++held;
      if (held != 1) faults += "arc not held once by its other end\n";
    }
  return faults;
}

// Runs the main sequence up to the data distribution in a child process
// with its output in out_file, then prints the graph it left and the faults
// found in it.
void run_in_child(const char* out_file, const char* base, bool text_dump) {
  std::freopen(out_file, "w", stdout);
  txm::expert::ExpertSettings settings;
  settings.text_dump_mode = text_dump;
  settings.use_data_distr_expert = false;  // later steps change the graph
  char arg0[] = "TXM_xp";
  std::string name = base;
  char* argv[] = {arg0, name.data(), nullptr};
  txm::model::RunState run;  // outlives the run: the graph is printed after it
  int rc = txm::expert::run_expert(run, 2, argv, settings);
  std::printf("%s", kGraphMark);
  print_array_graph();
  std::printf("faults:\n%s", graph_faults().c_str());
  std::fflush(stdout);
  std::_Exit(rc);
}

bool exited_ok(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::string after_mark(const std::string& out) {
  size_t p = out.find(kGraphMark);
  return p == std::string::npos ? "" : out.substr(p + std::string(kGraphMark).size());
}

std::string graph_part(const std::string& after) { return after.substr(0, after.find("faults:\n")); }

class ArrayGraphRun : public testing::TestWithParam<const char*> {};

TEST_P(ArrayGraphRun, BuiltGraphIsWellFormed) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("prog", {GetParam()}, log)) << log;
  EXPECT_EXIT(run_in_child("run.txt", "prog", false), exited_ok, "");
  std::string out = txm::testsupport::read_file("run.txt");
  std::string after = after_mark(out);
  EXPECT_NE(after.find("faults:\n"), std::string::npos) << out;
  EXPECT_EQ(after.substr(after.find("faults:\n")), "faults:\n") << out;
  // What the run printed is what it kept.
  EXPECT_LT(out.find(graph_part(after)), out.find(kGraphMark)) << out;
}

TEST_P(ArrayGraphRun, TextDumpRoundTripGivesTheSamePrintedGraph) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("prog", {GetParam()}, log)) << log;

  // The first run writes the dump, builds the graph, saves and reloads it.
  EXPECT_EXIT(run_in_child("run1.txt", "prog", true), exited_ok, "");
  std::string out1 = txm::testsupport::read_file("run1.txt");
  ASSERT_NE(out1.find("MAKE ARRAY GRAPH\n"), std::string::npos) << out1;
  std::string loaded1 = graph_part(after_mark(out1));
  ASSERT_NE(loaded1.find("arc node"), std::string::npos) << out1;
  size_t printed = out1.find(loaded1);
  EXPECT_LT(printed, out1.find(kGraphMark)) << "built:\n" << out1 << "\nloaded:\n" << loaded1;
  std::string dump = txm::testsupport::read_file("xp_data.txt");
  EXPECT_NE(dump.find("\nnodes\n"), std::string::npos);
  EXPECT_NE(dump.find("\narcs\n0 "), std::string::npos) << dump;

  // The second run reads the graph from the dump without building it.
  EXPECT_EXIT(run_in_child("run2.txt", "prog", true), exited_ok, "");
  std::string out2 = txm::testsupport::read_file("run2.txt");
  EXPECT_EQ(out2.find("MAKE ARRAY GRAPH\n"), std::string::npos);
  EXPECT_EQ(graph_part(after_mark(out2)), loaded1);
  EXPECT_EQ(txm::testsupport::read_file("xp_data.txt"), dump);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ArrayGraphRun, testing::Values("two_loops.for", "calls.for", "hub.for"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

TEST(ArrayGraphDump, RefusedWhenANodeNamesNoVariable) {
  if (!txm::expert::schemes::tests::chain_present()) GTEST_SKIP() << "no tool chain";
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(txm::expert::schemes::tests::build_program("prog", {"two_loops.for"}, log)) << log;
  EXPECT_EXIT(run_in_child("run1.txt", "prog", true), exited_ok, "");
  std::string dump = txm::testsupport::read_file("xp_data.txt");
  size_t nodes = dump.find("\nnodes\n");
  ASSERT_NE(nodes, std::string::npos);
  struct Case {
    const char* what;
    std::string from, to;
    const char* message;
  };
  size_t first_node = nodes + 7;
  std::string node_line = dump.substr(first_node, dump.find('\n', first_node) + 1 - first_node);
  size_t first_arc = dump.find("\narcs\n") + 6;
  std::string arc_line = dump.substr(first_arc, dump.find('\n', first_arc) + 1 - first_arc);
  const Case cases[] = {
      {"unknown variable", node_line, "999 0\n", "node line 0 names no variable (id 999)"},
      {"node beyond the nodes", arc_line, "0 0 1 7 1 1 0.5\n", "arc line 0 names a node beyond the nodes"},
      {"unknown expression", arc_line, "0 0 99999 1 1 1 0.5\n", "arc line 0 names no expression"},
      {"cut short", dump.substr(first_arc), "0 0 5\n", "arc line 0 is cut short"},
  };
  for (const Case& c : cases) {
    std::string bad = dump;
    size_t at = bad.find(c.from, c.from == node_line ? nodes : first_arc - 1);
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, c.from.size(), c.to);
    ASSERT_TRUE(txm::testsupport::write_file("xp_data.txt", bad));
    EXPECT_EXIT(run_in_child("run2.txt", "prog", true), testing::ExitedWithCode(1), "") << c.what;
    std::string out = txm::testsupport::read_file("run2.txt");
    EXPECT_NE(out.find(std::string("Array graph in xp_data.txt refused: ") + c.message), std::string::npos)
        << c.what << "\n" << out;
    EXPECT_EQ(out.find("End main"), std::string::npos) << c.what;
  }
}

}  // namespace
