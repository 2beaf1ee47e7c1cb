#include "predlib/comm_cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machine_fixture.h"
#include "predlib/amview.h"
#include "predlib/block.h"
#include "predlib/darray.h"
#include "predlib/shadow_dim.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;

namespace {

using txm::predlib::tests::StopsWith;

constexpr double kTs = 1e-4;  // the fixture machine's start-up time
constexpr double kTb = 1e-8;  // and time per byte

int NonZero(const CommCost& c) {
  int n = 0;
  for (const auto& row : c.Transfer)
    for (int b : row) n += b != 0;
  return n;
}

TEST(CommCost, ZeroMatrixCostsNothingOnEveryNetwork) {
  for (int net : {int{kEthernet}, int{kTransputer}, int{kMyrinet}, 7}) {  // 7: no network
    Machine m({2, 4}, net);
    testing::internal::CaptureStdout();
    CommCost c(m.vm.get());
    EXPECT_EQ(c.GetCost(), 0.0) << net;
    testing::internal::GetCapturedStdout();
  }
}

TEST(CommCost, EthernetCountsEveryTransfer) {
  Machine m({2, 4});
  CommCost c(m.vm.get());
  ASSERT_EQ(c.Transfer.size(), 8u);
  c.Transfer[0][1] = 100;
  c.Transfer[1][0] = 100;
  // Eight processors share four channels.
  EXPECT_DOUBLE_EQ(c.GetCost(), 2 * (kTs + 100 * kTb) / 4);

  std::vector<double> shares;
  CommProcTimes = &shares;
  c.Transfer[2][3] = 50;
  const double total = c.GetCost();
  CommProcTimes = nullptr;
  ASSERT_EQ(shares.size(), 8u);
  // Each processor keeps the running sum at its last transfer; nothing divided.
  EXPECT_DOUBLE_EQ(shares[0], 2 * (kTs + 100 * kTb));
  EXPECT_DOUBLE_EQ(shares[3], 3 * kTs + 250 * kTb);
  EXPECT_EQ(shares[5], 0.0);
  EXPECT_DOUBLE_EQ(total, shares[3] / 4);
}

TEST(CommCost, MyrinetChargesThePairsLargerDirectionAndDumpsTheMatrix) {
  Machine m({2}, kMyrinet);  // two processors: two ways
  CommCost c(m.vm.get());
  c.Transfer[0][1] = 100;
  c.Transfer[1][0] = 40;
  testing::internal::CaptureStdout();
  const double first = c.GetCost();
  const std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_EQ(dump, "Myrinet!!!\n0\t100\t\n40\t0\t\n");
  EXPECT_DOUBLE_EQ(first, (kTs + 100 * kTb) / 2);
  EXPECT_EQ(c.Transfer[1][0], 100);
  EXPECT_EQ(c.Transfer[0][1], 100);

  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(c.GetCost(), first);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Myrinet!!!\n0\t100\t\n100\t0\t\n");
}

TEST(CommCost, TransputerPipelinesTheLongestTransfer) {
  Machine m({4}, kTransputer);
  CommCost c(m.vm.get());
  c.Transfer[1][2] = 500;
  EXPECT_DOUBLE_EQ(c.GetCost(), (kTs + 500 * kTb) / 4);

  // Distance 3 decides over the nearer, larger transfer; the packet size
  // sqrt(1000 TStart / (2 TByte)) = 2236 is clamped to the 1000 bytes.
  c.Transfer[0][3] = 1000;
  EXPECT_DOUBLE_EQ(c.GetCost(), (kTs + kTb * 1000) * 3 / 4);

  // Slower bytes: packets of 10 bytes, 100 of them, no remainder; 7 bytes
  // more leave a remainder packet.
  VM vm({4}, kTransputer, 4, 1.0, 1e-4, 1e-2, 1.0, std::vector<double>(4, 1.0));
  CommCost d(&vm);
  d.Transfer[0][3] = 1000;
  const int q = static_cast<int>(std::sqrt(1000 * 1e-4 / (2 * 1e-2)));
  ASSERT_EQ(q, 2);
  EXPECT_DOUBLE_EQ(d.GetCost(), (1e-4 + 1e-2 * 2) * (3 + 500 - 1) / 4);
  d.Transfer[0][3] = 1001;
  EXPECT_DOUBLE_EQ(d.GetCost(), ((1e-4 + 1e-2 * 2) * (3 + 500 - 1) + 1e-4 + 1e-2) / 4);
}

// A one-dimensional array of 100 eight-byte elements in blocks over 4 processors.
struct LineArray {
  explicit LineArray(Machine& m, std::vector<int> low = {1}, std::vector<int> high = {1})
      : view({100}), array({100}, low, high, 8) {
    view.SetWeights(DistWeights(0, {1, 1, 1, 1}));
    view.DissAM(m.vm.get(), {1}, {});
    array.AlnDA(&view, {1}, {1}, {0});
  }
  AMView view;
  DArray array;
};

TEST(CommCost, BoundUpdateOfALineOfBlocks) {
  Machine m({4});
  LineArray a(m);
  CommCost c(m.vm.get());
  c.BoundUpdate(a.array, {ShadowDim(1, 1, 1, 1, 1)}, false);
  // Each inner boundary: one element each way.
  EXPECT_EQ(NonZero(c), 6);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(c.Transfer[k][k + 1], 8) << k;
    EXPECT_EQ(c.Transfer[k + 1][k], 8) << k;
  }
  EXPECT_DOUBLE_EQ(c.GetCost(), 6 * (kTs + 8 * kTb) / 4);

  // Only the low width: processors send their last elements upwards.
  CommCost up(m.vm.get());
  up.BoundUpdate(a.array, {ShadowDim(1, 1, 1, 2, 0)}, false);
  EXPECT_EQ(NonZero(up), 3);
  EXPECT_EQ(up.Transfer[0][1], 16);
}

TEST(CommCost, BoundUpdateWithCorners) {
  Machine m({2, 2});
  AMView view({10, 10});
  view.SetWeights(DistWeights(0, {1, 1, 1, 1}));
  view.DissAM(m.vm.get(), {1, 2}, {});
  DArray a({10, 10}, {1, 1}, {1, 1}, 8);
  a.AlnDA(&view, {1, 2}, {1, 1}, {0, 0});
  const std::vector<ShadowDim> dims = {ShadowDim(1, 1, 1, 1, 1), ShadowDim(2, 2, 1, 1, 1)};
  CommCost c(m.vm.get());
  c.BoundUpdate(a, dims, true);
  EXPECT_EQ(c.Transfer[0][1], 5 * 8);  // a column of five
  EXPECT_EQ(c.Transfer[0][2], 5 * 8);  // a row of five
  EXPECT_EQ(c.Transfer[0][3], 8);      // the corner element
  EXPECT_EQ(c.Transfer[3][0], 8);
  EXPECT_EQ(c.Transfer[1][2], 8);
  EXPECT_EQ(NonZero(c), 12);

  CommCost plain(m.vm.get());
  plain.BoundUpdate(a, dims, false);
  EXPECT_EQ(plain.Transfer[0][3], 0);
  EXPECT_EQ(NonZero(plain), 8);
}

TEST(CommCost, BoundUpdateOfWholeBlocksAddsNothing) {
  Machine m({4});
  AMView view({100});
  view.DissAM(m.vm.get(), {0}, {});
  DArray a({100}, {1}, {1}, 8);
  a.AlnDA(&view, {1}, {1}, {0});
  CommCost c(m.vm.get());
  c.BoundUpdate(a, {ShadowDim(1, 0, 1, 1, 1)}, false);
  EXPECT_EQ(NonZero(c), 0);
}

TEST(CommCost, CopiesOfSections) {
  Machine m({4});
  LineArray a(m);
  testing::internal::CaptureStdout();
  CommCost c(m.vm.get());
  // Elements 20..29 lie on processors 0 and 1; each sends its part to every
  // processor that holds none of that part.
  c.CopyUpdate(a.array, Block({IndexRange(20, 29, 1)}));
  EXPECT_EQ(c.Transfer[0][1], 5 * 8);
  EXPECT_EQ(c.Transfer[0][2], 5 * 8);
  EXPECT_EQ(c.Transfer[1][3], 5 * 8);
  EXPECT_EQ(c.Transfer[2][0], 0);
  EXPECT_EQ(NonZero(c), 6);

  CommCost d(m.vm.get());
  d.CopyUpdateDistr(a.array, Block({IndexRange(20, 29, 1)}), 0);
  EXPECT_EQ(d.Transfer[0][1], 5 * 8);
  EXPECT_EQ(NonZero(d), 1);
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("My CopyUpdate\nTransfer[0][1]+=8*5\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("***My CopyUpdateDistr***\nTransfer[0][1]+=8*5\n"), std::string::npos);
}

TEST(CommCost, RealignmentMovesTheBlocksThatChangeHands) {
  Machine m({4});
  LineArray a(m);
  AMView other({100});
  other.SetWeights(DistWeights(0, {1, 1, 1, 1}));
  other.DissAM(m.vm.get(), {1}, {});
  // The same layout on another view costs nothing.
  EXPECT_EQ(a.array.RAlnDA(&other, {1}, {1}, {0}, 0), 0.0);
  EXPECT_EQ(a.view.GetArrays().size(), 0u);
  // Reversed: processor k's elements now belong to processor 3 - k.
  EXPECT_DOUBLE_EQ(a.array.RAlnDA(&a.view, {1}, {-1}, {99}, 0), 4 * (kTs + 200 * kTb) / 4);
  EXPECT_EQ(a.array.GetAMView(), &a.view);
  // A new array costs nothing.
  EXPECT_EQ(a.array.RAlnDA(&other, {1}, {1}, {0}, 1), 0.0);
}

TEST(CommCost, RedistributingAViewCostsTheMovedBlocks) {
  Machine m({2, 2});
  AMView view({8, 8});
  view.DissAM(m.vm.get(), {1, 0}, {});
  DArray a({8, 8}, {0, 0}, {0, 0}, 4);
  a.AlnDA(&view, {1, 2}, {1, 1}, {0, 0});
  // Rows over the first machine dimension, then columns over the second:
  // each processor keeps a quarter and sends one quarter to each of the
  // processors of the other row that now hold it.
  const double t = a.RDisAM({0, 2}, {}, 0);
  EXPECT_GT(t, 0.0);
  EXPECT_EQ(view.RDisAM({1, 0}, {}, 1), 0.0);
}

TEST(CommCost, ArrayCopyCosts) {
  Machine m({4});
  LineArray a(m);
  LineArray b(m);
  testing::internal::CaptureStdout();
  // Same layout, same section: every processor copies its own part.
  EXPECT_EQ(DArray::ArrayCopy(&a.array, {-1}, {0}, {1}, &b.array, {-1}, {0}, {1}), 0.0);
  // Shifted by 25: each part goes to the next processor.
  const double shifted = DArray::ArrayCopy(&a.array, {0}, {74}, {1}, &b.array, {25}, {99}, {1});
  EXPECT_GT(shifted, 0.0);
  EXPECT_GT(a.array.ArrayCopy({0}, {99}, {1}, 0), 0.0);
  testing::internal::GetCapturedStdout();
}

TEST(CommCostStop, WrongCalls) {
  EXPECT_TRUE(StopsWith([&] { CommCost c(nullptr); }, 1, "vm != 0"));
  EXPECT_TRUE(StopsWith([&] { CommCost().GetCost(); }, 1, "vm != NULL"));
  EXPECT_TRUE(StopsWith(
      [&] {
        Machine m({4});
        LineArray a(m);
        DArray::ArrayCopy(&a.array, {200}, {210}, {1}, &a.array, {0}, {10}, {1});
      },
      1, "Wrong call ArrayCopy"));
}

}  // namespace
