/*
 * Checks the processor grid: its numbering, the values it was built with, and machines cut out of
 * or laid over a parent. A derived machine keeps its own shape but takes processor numbers, powers
 * and network times from the parent.
 */
#include "predlib/vm.h"

#include <gtest/gtest.h>

#include "predlib/state.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;

namespace {

using txm::predlib::tests::StopsWith;

TEST(VM, TwoByFourGrid) {
  std::vector<double> powers = {1, 2, 3, 4, 5, 6, 7, 8};
  VM vm({2, 4}, kMyrinet, 4, 1.0, 1e-4, 2e-8, 1.0, powers);
  EXPECT_EQ(vm.GetProcCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vm.GetProcNumber(i), i);
  // Weights are kept per coordinate of each dimension, 2 + 4 = 6, not per processor.
  EXPECT_EQ(vm.GetWeights(), std::vector<double>(6, 1.0));
  EXPECT_EQ(vm.GetProcPower(5), 6.0);
  EXPECT_EQ(vm.GetSizes(), (std::vector<int>{2, 4}));
  EXPECT_EQ(vm.GetNetType(), kMyrinet);
  EXPECT_EQ(vm.GetTStart(), 1e-4);
  EXPECT_EQ(vm.GetTByte(), 2e-8);
  EXPECT_EQ(vm.GetChannelCount(), 4);
  EXPECT_EQ(vm.GetTimeScale(), 1.0);
  EXPECT_EQ(vm.GetParent(), nullptr);
}

TEST(VM, SubMachinesNumberByTheParent) {
  VM parent({2, 4}, kEthernet, 4, 1.0, 1e-4, 1e-8, 1.0, {1, 1, 1, 1, 1, 1, 1, 9});
  // Starts at row 0, column 2 and takes 2 x 2, so the parent's numbers are 2, 3, 6 and 7.
  VM part({0, 2}, {2, 2}, &parent);
  ASSERT_EQ(part.GetProcCount(), 4);
  EXPECT_EQ(part.GetProcNumber(0), 2);
  EXPECT_EQ(part.GetProcNumber(1), 3);
  EXPECT_EQ(part.GetProcNumber(2), 6);
  EXPECT_EQ(part.GetProcNumber(3), 7);
  EXPECT_EQ(part.GetProcPower(3), 9.0);
  EXPECT_EQ(part.GetParent(), &parent);
  // Sizes without a start spread the whole parent, 2 x 4, over a line of 8.
  VM reshaped({8}, &parent);
  EXPECT_EQ(reshaped.GetProcNumber(7), 7);
  EXPECT_EQ(reshaped.GetTStart(), 1e-4);
}

TEST(VM, CurrentProcCount) {
  VM vm({4}, kEthernet, 4, 1.0, 0, 0, 1.0, {1, 1, 1, 1});
  currentVM = &vm;
  EXPECT_EQ(GetCurrentProcCount(), 4);
  // The global must not keep the address of a local machine after the test ends.
  currentVM = nullptr;
}

TEST(VMStop, RankOutsideOneToFour) {
  // Five dimensions and none at all end in the same stop.
  for (const std::vector<int>& sizes : {std::vector<int>{1, 1, 2, 2, 2}, std::vector<int>{}}) {
    EXPECT_TRUE(StopsWith([&] { VM(sizes, kEthernet, 4, 1.0, 0, 0, 1.0, {1}); }, 1, "VM rank more then 4"))
        << sizes.size();
  }
}

TEST(VMStop, WeightsOfAnotherLength) {
  VM vm({2, 4}, kEthernet, 4, 1.0, 0, 0, 1.0, std::vector<double>(8, 1.0));
  // A 2 x 4 grid needs 6 weights, so a single one is refused.
  EXPECT_TRUE(StopsWith([&] { vm.SetWeights({1.0}); }, 1, "Aweight.size() == weight.size()"));
}

}  // namespace
