/*
 * Exercises the reader of the predictor's parameter file. Each test writes statements to opts.par
 * in its own scratch directory, or names a missing file, reads them into an options object that
 * starts with no processors, and checks the fields or the error text. The search statement is the
 * exception: its value is read back through search_setting(), not from the object.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "expert/predict/options_reader.h"
#include "testsupport/scratch_dir.h"

namespace {

using namespace txm::expert::predict;

class OptionsReader : public testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // reader opens the file.
  void write(const std::string& text) { std::ofstream("opts.par") << text; }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  PredictorOptions o{0, 4, 0.0, 0.0, 0};
};

TEST_F(OptionsReader, EveryStatement) {
  write("// a machine of two clusters' powers\n"
        "TYPE = Myrinet(2);\n"
        "power = 2;\n"
        "\n"
        "topology = {2, 0:3};\n"
        "scale\t= 0.5;  weight = {1, 2(3)};\n"
        "search = 1;\n"
        "procpowers = {1 {0 3:1.5, 4 7:3}};\n"
        "mapping = {1:0, 7:2};\n"
        "start time = 50;\n"
        "send byte time = 0.01;\n");
  ReadPredictorOptions("opts.par", o);
  EXPECT_EQ(o.NetType, txm::predlib::kMyrinet);
  EXPECT_EQ(o.ChannelCount, 2);
  EXPECT_EQ(o.Power, 2.0);
  ASSERT_EQ(o.Sizes.size(), 1u);
  // A range gives its length and its start: 0:3 is size 3 - 0 + 1 = 4 at offset 0.
  EXPECT_EQ(o.Sizes.front(), (std::vector<int>{2, 4}));
  EXPECT_EQ(o.Offsets.front(), (std::vector<int>{0, 0}));
  EXPECT_EQ(o.Scale, 0.5);
  ASSERT_EQ(o.Weights.size(), 1u);
  EXPECT_EQ(o.Weights.front(), (std::vector<double>{1, 2, 2, 2}));
  EXPECT_EQ(search_setting(), 1);
  // The mapping {1:0, 7:2} takes processors 0 to 7 of cluster 1 by step 2, that is 0, 2, 4 and 6;
  // the first two lie in the range of power 1.5, the others in that of power 3.
  EXPECT_EQ(o.Powers, (std::vector<double>{1.5, 1.5, 3, 3}));
  ASSERT_EQ(o.Mapping.size(), 4u);
  EXPECT_EQ(o.Mapping[3].proc, 6);
  EXPECT_EQ(o.TStart, 50.0);
  EXPECT_EQ(o.TByte, 0.01);
  o.MapAllByPower();
  EXPECT_EQ(o.Powers.front(), 3.0);
  o.DropTopology();
  EXPECT_TRUE(o.Sizes.empty());
  EXPECT_TRUE(o.Weights.empty());
}

TEST_F(OptionsReader, WithoutProcessorPowersEveryProcessorIsMapped) {
  write("power = 0;\n");
  ReadPredictorOptions("opts.par", o);
  ASSERT_EQ(o.Mapping.size(), 100000u);
  EXPECT_EQ(o.Powers.back(), 1.0);
  o.AddTopology({8});
  MachineParams mp;
  o.GetMachine(mp);
  EXPECT_EQ(mp.powers.size(), 8u);
}

TEST_F(OptionsReader, AFileThatCannotBeOpenedReadsAsEmpty) {
  testing::internal::CaptureStderr();
  ReadPredictorOptions("missing.par", o);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open parameter file 'missing.par'\n");
  EXPECT_EQ(o.Mapping.size(), 100000u);
}

using OptionsReaderDeath = OptionsReader;

TEST_F(OptionsReaderDeath, SyntaxErrorsByPlace) {
  const struct {
    const char* text;
    int error;
  } cases[] = {
      {"type ethernet;", 1},          {"type = token;", 2},      {"power 2;", 3},
      {"scale = x;", 4},              {"topology = {2 4};", 10}, {"topology = {2}", 9},
      {"weight = {1(0)};", 15},       {"weight = {1}", 17},      {"foo = 1;", 23},
      {"mapping = {1:0,7:1};", 25},   {"procpowers = {1 {3 1:1}};", 100},
      {"procpowers = {1 {0 1:1}};", 25}, {"start = ;", 20},     {"send = 1", 23},
  };
  for (const auto& c : cases) {
    write(c.text);
    // The reader exits in a child process, so the loop goes on and o is unchanged for the next
    // case.
    EXPECT_EXIT(ReadPredictorOptions("opts.par", o), testing::ExitedWithCode(1),
                "Syntax error " + std::to_string(c.error) + " in Predictor parameter file.")
        << c.text;
  }
}

}  // namespace
