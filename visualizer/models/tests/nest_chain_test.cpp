// Loop nests in the Characteristics list: a program with two loops inside
// one and a called unit with a loop of its own.
#include <gtest/gtest.h>

#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/models/characteristics_list.h"

using namespace txm::vismodels;
namespace ts = txm::testsupport;

namespace {

// Runs the real tool chain on one source program and reads the resulting database back as loop
// rows.
class NestChain : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("nest.for", ts::read_file(std::string(TXM_TEST_SRC_DIR) + "/tests/fixtures/nest.for"));
    // Each program works on what the earlier ones left, so the order matters. A failing status
    // ends SetUp at once, and the test body is then skipped.
    for (const auto& [program, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"parse", {"-lgstd", "-a", "prog.proj", "nest.for"}},
             {"Merrow", {"prog.proj"}},
             {"Sorvik", {"prog"}},
             {"TXM_xp", {"prog"}}})
      ASSERT_EQ(ts::run_program(program, args).status, 0) << program;
  }
  // Loop rows only (pu_mode 1), each as loop text, level number and source position.
  std::vector<std::string> rows(bool accumulation, int level_depth) {
    CharacteristicsSettings s;
    s.flags.fill(0);
    s.flags[0] = 1;
    s.pu_mode = 1;
    s.accumulation = accumulation;
    s.level_depth = level_depth;
    txm::viscore::CReadGeneralRouts routs;
    routs.Read("prog");
    txm::viscore::CReadLoops loops;
    ListModel l;
    CreateCharacteristicsList(l, s);
    FillCharacteristics(l, s, loops, routs, "prog");
    std::vector<std::string> out;
    for (int r = 0; r < l.rows(); ++r) out.push_back(l.Cell(r, 0) + " " + l.Cell(r, 3) + " " + l.Cell(r, 2));
    return out;
  }
  ts::ScratchDir dir{ts::ScratchDir::enter};
};

TEST_F(NestChain, LevelNumbersOfLoopNests) {
  struct Case {
    bool accumulation;
    int level_depth;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {true, 99,
       {"I=1,10 1.1 nest.for (4)", "J=1,10,2 1.1.1 nest.for (5)", "K=10,1,-1 1.1.2 nest.for (8)",
        "L=1,10 2.1 nest.for (17)"}},
      // Deeper loops keep their numbers but are not shown.
      {true, 1, {"I=1,10 1.1 nest.for (4)", "L=1,10 2.1 nest.for (17)"}},
      {false, 99,
       {"I=1,10 1.1 nest.for (4)", "J=1,10,2 1.1.1 nest.for (5)", "K=10,1,-1 1.1.2 nest.for (8)",
        "L=1,10 1.2 nest.for (17)"}},
      {false, 1, {"I=1,10 1.1 nest.for (4)", "L=1,10 1.2 nest.for (17)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(c.accumulation, c.level_depth), c.rows) << c.accumulation << c.level_depth;
}

}  // namespace
