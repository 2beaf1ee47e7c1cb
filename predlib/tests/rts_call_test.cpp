/*
 * Drives the modelling of runtime calls: tests fill parameter structs, issue them by call number
 * and check the resulting tables, processor clocks and interval times. Objects are known by
 * integer ids and live in global tables such as DArrays, AMViews, Shadows and Reductions, while
 * ParLoopInfo holds the current loop. The usual order is to create and distribute a view, create
 * and align an array, map a loop onto it, execute it and end it. Reductions and shadow exchanges
 * add a start and a wait, and work booked between the two counts as overlap.
 */
#include "predlib/rts_call.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "call_fixture.h"
#include "predlib/current_interval.h"
#include "predlib/model_amview.h"
#include "predlib/model_darray.h"
#include "predlib/model_parloop.h"
#include "predlib/model_shadow.h"
#include "predlib/state.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::AlignOnView;
using txm::predlib::tests::CallMachine;
using txm::predlib::tests::CreateArray;
using txm::predlib::tests::Id;
using txm::predlib::tests::Issue;

namespace {

using txm::predlib::tests::StopsWith;

// The expected costs are worked out from these two, the start-up time and the time per byte, so
// they hold only while the machine is built with the same values.
constexpr double kTs = 1e-4, kTb = 1e-8;
constexpr int kView = 0xA00001, kArray = 0x100001, kLoop = 0xC00001;

// The axis list has one entry per machine dimension: a template dimension counted from 1, or 0 for
// none.
void View(int id, std::vector<int> sizes, std::vector<int> axis) {
  txm::predlib::tests::CreateView(id, sizes);
  txm::predlib::tests::DistributeView(id, axis);
}

// A one-dimensional loop first..last by step on the array's first dimension.
void Loop(int array, int first, int last, int step, int coef = 1, int cons = 0) {
  CreateParLoopParams c;
  c.ID = kLoop;
  c.Rank = 1;
  Issue(32, c);
  MapParLoopParams m;
  m.ID = kLoop;
  m.ArrayPtr = array;
  // Kind 2 takes an array as the target, so the three lists below have one entry per array
  // dimension.
  m.TargetKind = 2;
  m.AxisArray = {1};
  m.CoeffArray = {coef};
  m.ConstArray = {cons};
  m.InitIndexArray = {first};
  m.LastIndexArray = {last};
  m.StepArray = {step};
  Issue(33, m);
}

// The time t is split among the processors by their iterations and booked as user time; t2 is
// booked whole on every processor as system time.
void Exec(int first_part, double t, double t2) {
  ExecParLoopParams e;
  e.ID = kLoop;
  e.FirstPart = first_part;
  Issue(55, e, t, t2);
}

TEST(RtsCall, SharesFollowTheProcessorsPowers) {
  CallMachine m({4});
  VM vm({4}, kEthernet, 4, 1.0, kTs, kTb, 1.0, {1.0, 1.0, 2.0, 1.0});
  currentVM = &vm;
  RtsCall call;
  call.time = 1e-6;
  call.time2 = 4e-6;
  call.set_proc_shares();
  // A share is the time divided by the processor's power, so processor 2 with power 2 needs 1e-6 /
  // 2 = 5e-7.
  EXPECT_EQ(call.time_shares, (std::vector<double>{1e-6, 1e-6, 5e-7, 1e-6}));
  EXPECT_EQ(call.time2_shares, (std::vector<double>{4e-6, 4e-6, 2e-6, 4e-6}));
}

TEST(RtsCall, TablesFindTheNewestEntry) {
  CallMachine m({4});
  CreateArray(kArray, {10}, 4);
  // Creating the same id again adds a second entry instead of replacing the first.
  CreateArray(kArray, {10}, 8);
  EXPECT_EQ(DArrays.Count(), 2);
  EXPECT_EQ(FindArray(kArray)->array->GetElemSize(), 8);
  // Takes away only the newest entry, so the older array with elements of 4 bytes is found again.
  DArrays.Remove(kArray);
  EXPECT_EQ(FindArray(kArray)->array->GetElemSize(), 4);
  DArrays.Remove(kArray);
  EXPECT_EQ(DArrays.Count(), 0);
  EXPECT_EQ(FindArray(kArray), nullptr);
  DArrays.Remove(kArray);  // absent: nothing happens

  View(kView, {10}, {1});
  CreateArray(kArray, {10});
  AlignArrayParams p;
  p.ArrayPtr = kArray;
  p.TargetKind = 3;
  Issue(12, p);
  // The call with target kind 3 goes through but leaves the array unaligned, and a later call can
  // still align it.
  EXPECT_EQ(FindArray(kArray)->AlignType, kNotAligned);
  AlignOnView(kArray, kView, {1});
  EXPECT_EQ(FindArray(kArray)->AlignType, kOnAMView);
  EXPECT_EQ(FindArray(kArray)->array->GetAMView(), FindAMView(kView)->view.get());

  // Deleting the array leaves its view without it.
  Issue(18, Id(kArray));
  EXPECT_TRUE(FindAMView(kView)->view->GetArrays().empty());

  ResetPredictorTables();
  EXPECT_EQ(AMViews.Count(), 0);
  EXPECT_EQ(ParLoopInfo.Loop, nullptr);
}

TEST(RtsCall, ViewWeightsFromProcessorPowers) {
  CallMachine m({2, 4});
  View(kView, {16, 16}, {1, 2});
  // One weight for each coordinate of each machine dimension, 2 + 4 = 6, all 1 for equal powers.
  EXPECT_EQ(FindAMView(kView)->view->GetWeights().GetWeights(), std::vector<double>(6, 1.0));

  VM vm({1, 2}, kEthernet, 4, 1.0, kTs, kTb, 1.0, {1.0, 2.0});
  currentVM = &vm;
  txm::predlib::tests::CreateView(kView + 1, {4, 4});
  // The weights passed in are all 1, so the differences checked below come from the processors'
  // powers.
  SetProcWeights(0, kView + 1, {1.0, 1.0, 1.0});
  const std::vector<double> w = FindAMView(kView + 1)->view->GetWeights().GetWeights();
  ASSERT_EQ(w.size(), 3u);
  // Each expected weight is the mean of the square roots of the powers at that coordinate. The
  // single row holds powers 1 and 2, giving (1 + 1.414) / 2; the two columns hold one processor
  // each, giving 1 and 1.414.
  EXPECT_NEAR(w[0], (1 + std::sqrt(2.0)) / 2, 1e-12);
  EXPECT_DOUBLE_EQ(w[1], 1.0);
  EXPECT_NEAR(w[2], std::sqrt(2.0), 1e-12);

  // A second distribution keeps the weights it has.
  txm::predlib::tests::DistributeView(kView + 1, {0, 1});
  EXPECT_EQ(FindAMView(kView + 1)->view->GetWeights().GetWeights(), w);
  // Points back at the fixture's machine, since the local vm is destroyed before m.
  currentVM = m.vm.get();
}

TEST(RtsCall, ParallelLoopSharesOnTwoByFour) {
  CallMachine m({2, 4});
  View(kView, {100}, {0, 1});  // on the machine's second dimension only
  CreateArray(kArray, {100});
  AlignOnView(kArray, kView, {1});
  testing::internal::CaptureStdout();
  Loop(kArray, 0, 99, 1);
  Exec(1, 1e-3, 2e-6);
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("start DOPL\nDOPL proc[0]= 0 24  \nDOPL proc[1]= 25 49  \n"),
            std::string::npos)
      << trace;
  for (int p = 0; p < 8; ++p) {
    const ProcTimes& t = m.Times(p);
    // Every processor has 25 of the 100 iterations, so it gets a quarter of the user time.
    EXPECT_DOUBLE_EQ(t[CPU_time_usr], 25.0 / 100 * 1e-3) << p;
    // The two machine rows repeat each other's blocks.
    EXPECT_DOUBLE_EQ(t[Insuff_parallelism_usr], 0.5 * 25.0 / 100 * 1e-3) << p;
    EXPECT_DOUBLE_EQ(t[CPU_time_sys], 2e-6) << p;
    // All 8 processors spend the system time where one would do, so 7/8 of it counts as
    // insufficient parallelism.
    EXPECT_DOUBLE_EQ(t[Insuff_parallelism_sys], 7 * 2e-6 / 8) << p;
  }
}

TEST(RtsCall, ALoopWithAStepCountsEveryIterationOnce) {
  CallMachine m({2, 4});
  View(kView, {100}, {0, 1});
  CreateArray(kArray, {100});
  AlignOnView(kArray, kView, {1});
  testing::internal::CaptureStdout();
  Loop(kArray, 1, 99, 3);  // 33 iterations
  ASSERT_EQ(ParLoopInfo.Loop->GetIterCount(), 33);
  Exec(1, 1e-3, 0.0);
  testing::internal::GetCapturedStdout();
  double per_row = 0.0;
  // Sums one machine row only, as the other row repeats it. The four blocks hold 8, 9, 8 and 8
  // iterations, 33 together, so the shares must add up to the whole loop time.
  for (int p = 0; p < 4; ++p) per_row += m.Times(p)[CPU_time_usr];
  EXPECT_NEAR(per_row, 1e-3, 1e-15);
}

TEST(RtsCall, ALoopWithoutIterationsBooksNothing) {
  CallMachine m({4});
  View(kView, {100}, {1});
  CreateArray(kArray, {100});
  AlignOnView(kArray, kView, {1});
  testing::internal::CaptureStdout();
  Loop(kArray, 10, 1, 1);
  Exec(1, 1e-3, 1e-6);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("start DOPL"), std::string::npos);
  // Not even the 1e-6 of system time is booked when the loop has no iterations.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m.Times(p)[Execution_time], 0.0);
}

TEST(RtsCall, CreateAlignMapAndExecuteGivePerProcessorTimes) {
  CallMachine m({4});
  testing::internal::CaptureStdout();
  View(kView, {100}, {1});
  CreateArray(kArray, {100});
  AlignOnView(kArray, kView, {1});
  // The constant -1 puts loop values 1..100 on elements 0..99, so each processor again has 25
  // iterations.
  Loop(kArray, 1, 100, 1, 1, -1);  // A(i - 1)
  const double loop_time = 2e-3;
  // The loop's time arrives in two calls, the first marked as the first part. Both are split by
  // the same blocks, so the user shares add up to a quarter of loop_time.
  Exec(1, 1e-6, 1e-6);
  Exec(0, loop_time - 1e-6, 1e-6);
  Issue(34, Id(kLoop));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ParLoopInfo.Loop, nullptr);
  // Ending the loop clears Loop but leaves the kind of its mapping in place.
  EXPECT_EQ(ParLoopInfo.MapKind, kOnArray);
  for (int p = 0; p < 4; ++p) {
    const double usr = 0.25 * 1e-6 + 0.25 * (loop_time - 1e-6);
    EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], usr) << p;
    EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_sys], 2e-6) << p;
    // Each of the two calls books 1e-6 of system time on all 4 processors, 3/4 of it surplus.
    EXPECT_DOUBLE_EQ(m.Times(p)[Insuff_parallelism_sys], 2 * 0.75e-6) << p;
    EXPECT_DOUBLE_EQ(m.Times(p)[Execution_time], usr + 2e-6) << p;
    EXPECT_DOUBLE_EQ(GetProcClock(p), usr + 2e-6) << p;
  }
}

// A group of one eight-byte variable, reduced after a loop on the array.
void ReduceAfterLoop(double advance_of_3) {
  const int group = 0xED0000, var = 0xE10000;
  Issue(49, Id(group));
  CreateRedVarParams v;
  v.RedVarID = var;
  v.RedType = 4;
  v.RedCount = 1;
  Issue(28, v);
  Loop(kArray, 0, 63, 1);
  InsertRedVarParams i;
  i.RedGroupID = group;
  i.RedVarID = var;
  // The variable joins the group after the loop is mapped;
  // AReductionFollowsTheArrayDimensionOfTheLoop inserts it before the loop exists, and that order
  // works too.
  Issue(5, i);
  Issue(34, Id(kLoop));
  Issue(51, Id(group));
  // Must come between start (51) and wait (52), as only work done there can overlap the reduction.
  if (advance_of_3 > 0) AddTimeToCurrent(kTimeUser, 3, advance_of_3);
  Issue(52, Id(group));
}

TEST(RtsCall, ReductionOnEightProcessors) {
  CallMachine m({8});
  View(kView, {64}, {1});
  CreateArray(kArray, {64});
  AlignOnView(kArray, kView, {1});
  AddTimeToCurrent(kTimeUser, 5, 1e-3);  // the start waits for processor 5
  testing::internal::CaptureStdout();
  ReduceAfterLoop(0.0);
  const std::string trace = testing::internal::GetCapturedStdout();
  // One message of 8 bytes costs 1.0008e-4, and 8 + 8 - 2 = 14 of them cost 1.40112e-3. Added to
  // the start at 0.001, this gives the 0.002401 in the trace.
  const double red = (8 * kTb + kTs) * (8 + 8 - 2);
  EXPECT_NE(trace.find("red.proc[0] 0.001000 -> 0.002401\n"), std::string::npos) << trace;
  EXPECT_EQ(m.root->Reduction_ops, 1);
  for (int p = 0; p < 8; ++p) {
    // The start books each processor's wait both as synchronisation and as time.
    EXPECT_DOUBLE_EQ(m.Times(p)[Reduction_comm], red + (p == 5 ? 0.0 : 1e-3)) << p;
    EXPECT_EQ(m.Times(p)[Reduction_overlap], 0.0) << p;
    EXPECT_DOUBLE_EQ(m.Times(p)[Reduction_synch], p == 5 ? 0.0 : 1e-3) << p;
    EXPECT_DOUBLE_EQ(GetProcClock(p), 1e-3 + red) << p;
  }
  // The wait also takes the finished group out of the table.
  EXPECT_EQ(Reductions.Count(), 0);
}

TEST(RtsCall, AReductionHiddenBehindComputation) {
  CallMachine m({8});
  View(kView, {64}, {1});
  CreateArray(kArray, {64});
  AlignOnView(kArray, kView, {1});
  testing::internal::CaptureStdout();
  ReduceAfterLoop(1.0);  // processor 3 computes past the end
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.Times(3)[Reduction_comm], 0.0);
  // The overlap is the whole second of computation, not just the 1.4e-3 that the reduction lasts.
  EXPECT_DOUBLE_EQ(m.Times(3)[Reduction_overlap], 1.0);
  EXPECT_DOUBLE_EQ(GetProcClock(3), 1.0);
  EXPECT_GT(m.Times(2)[Reduction_comm], 0.0);
}

TEST(RtsCall, AReductionFollowsTheArrayDimensionOfTheLoop) {
  CallMachine m({8});
  // Only the template's second dimension is spread over the 8 processors.
  View(kView, {8, 64}, {2});
  CreateArray(kArray, {8, 64});
  AlignOnView(kArray, kView, {1, 2});
  testing::internal::CaptureStdout();
  Issue(49, Id(0xED0000));
  CreateRedVarParams v;
  v.RedVarID = 0xE10000;
  v.RedType = 1;
  // Two elements of this type make up 8 bytes, the same amount as the single variable in
  // ReduceAfterLoop, so the expected cost is the same too.
  v.RedCount = 2;
  Issue(28, v);
  InsertRedVarParams i;
  i.RedGroupID = 0xED0000;
  i.RedVarID = 0xE10000;
  Issue(5, i);
  // The loop runs along the array's second, distributed dimension.
  CreateParLoopParams c;
  c.ID = kLoop;
  c.Rank = 1;
  Issue(32, c);
  MapParLoopParams map;
  map.ArrayPtr = kArray;
  map.TargetKind = 2;
  // The -1 leaves the array's first dimension without a loop dimension; the 1 puts the loop on the
  // second.
  map.AxisArray = {-1, 1};
  map.CoeffArray = {0, 1};
  map.ConstArray = {0, 0};
  map.InitIndexArray = {0};
  map.LastIndexArray = {63};
  map.StepArray = {1};
  Issue(33, map);
  Issue(34, Id(kLoop));
  Issue(51, Id(0xED0000));
  Issue(52, Id(0xED0000));
  testing::internal::GetCapturedStdout();
  const double red = (8 * kTb + kTs) * (8 + 8 - 2);
  for (int p = 0; p < 8; ++p) EXPECT_DOUBLE_EQ(m.Times(p)[Reduction_comm], red) << p;
}

void RenewShadows(bool advance_1) {
  const int group = 0xB00001;
  CreateShadowGroupParams c;
  c.ShadowGroupID = group;
  Issue(60, c);
  InsertShadowParams s;
  s.ShadowGroupID = group;
  s.ArrayPtr = kArray;
  // The array is created with widths of 1, and the cost checked in ShadowStartAndWait fits that
  // width for these -1 entries.
  s.LowShdWidthArray = {-1};
  s.HiShdWidthArray = {-1};
  Issue(61, s);
  // Call 65 starts the exchange and 66 waits for it; the optional work of processor 1 is booked in
  // between.
  Issue(65, Id(group));
  if (advance_1) AddTimeToCurrent(kTimeUser, 1, 1.0);
  Issue(66, Id(group));
}

TEST(RtsCall, ShadowStartAndWait) {
  CallMachine m({4});
  View(kView, {100}, {1});
  CreateArray(kArray, {100}, 8, {1}, {1});
  AlignOnView(kArray, kView, {1});
  RenewShadows(false);
  // Four processors in a line have three borders, each crossed in both directions, which makes 6
  // messages of one 8-byte element. Their total time is spread evenly over the 4 processors.
  const double cost = 6 * (kTs + 8 * kTb) / 4;
  EXPECT_EQ(ShdElemSize, 8);
  EXPECT_EQ(m.root->Shadow_ops, 1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_DOUBLE_EQ(m.Times(p)[Shadow_comm], cost) << p;
    EXPECT_EQ(m.Times(p)[Shadow_overlap], 0.0) << p;
    EXPECT_DOUBLE_EQ(GetProcClock(p), cost) << p;
  }
  // The group is gone after the wait, so RenewShadows can create the same id again.
  EXPECT_EQ(Shadows.Count(), 0);

  // A processor that computes past the end only overlaps.
  RenewShadows(true);
  // Processor 1 keeps the cost of the first exchange and pays nothing for the second, while
  // processor 0 pays twice.
  EXPECT_DOUBLE_EQ(m.Times(1)[Shadow_comm], cost);
  EXPECT_DOUBLE_EQ(m.Times(1)[Shadow_overlap], 1.0);
  EXPECT_DOUBLE_EQ(m.Times(0)[Shadow_comm], 2 * cost);
}

TEST(RtsCall, AcrossGroupsWithoutARenewedGroup) {
  CallMachine m({4});
  View(kView, {100}, {1});
  CreateArray(kArray, {100}, 8, {1}, {1});
  AlignOnView(kArray, kView, {1});
  testing::internal::CaptureStdout();
  Loop(kArray, 0, 99, 1);
  testing::internal::GetCapturedStdout();
  CreateShadowGroupParams c;
  c.ShadowGroupID = 0xB00002;
  Issue(60, c);
  ShadowInLoopParams s;
  s.AcrossGroupID = 0xB00002;
  Issue(70, s);
  // With only the across group named, the loop gets its cost object but is not marked as
  // exchanging inside the loop.
  EXPECT_FALSE(ParLoopInfo.InLoopExchange);
  EXPECT_EQ(ParLoopInfo.Loop->GetAcrossGroup(), FindShdGroup(0xB00002)->group->GetCommCost());
  EXPECT_EQ(m.root->Shadow_ops, 1);
  s.RenewGroupID = 0xB00002;
  Issue(70, s);
  EXPECT_TRUE(ParLoopInfo.InLoopExchange);
  // Naming the renewed group as well marks the exchange and publishes the group through the global
  // pointer.
  EXPECT_EQ(AcrossLowGroup, FindShdGroup(0xB00002)->group.get());
  EXPECT_EQ(Shadows.Count(), 1);
  Issue(34, Id(kLoop));
  // There is no wait call here; ending the loop is what removes the group.
  EXPECT_EQ(Shadows.Count(), 0);
}

TEST(RtsCall, DefaultCallTime) {
  CallMachine m({8});
  RtsCall call;
  call.time = 1.0;
  call.set_proc_shares();
  call.ModelDefaultCall();
  for (int p = 0; p < 8; ++p) {
    EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], 1.0);
    // The same second is spent on all 8 processors, so 7/8 = 0.875 of it is surplus.
    EXPECT_DOUBLE_EQ(m.Times(p)[Insuff_parallelism_usr], 0.875);
    EXPECT_EQ(m.Times(p)[Insuff_parallelism_sys], 0.0);
    EXPECT_EQ(m.Times(p)[CPU_time_sys], 0.0);
  }
  // With one processor nothing is repeated, so the surplus share is 0.
  CallMachine one({1});
  RtsCall single;
  single.time = 1.0;
  single.set_proc_shares();
  single.ModelDefaultCall();
  EXPECT_EQ(one.Times(0)[Insuff_parallelism_usr], 0.0);
}

TEST(RtsCallStop, FailedCalls) {
  EXPECT_TRUE(StopsWith(
      [&] {
        CallMachine m({4});
        // No array with this id was created, so the lookup finds nothing to align.
        AlignOnView(kArray, kView, {1});
      },
      1, "ArrInfo != NULL"));
  EXPECT_TRUE(StopsWith(
      [&] {
        CallMachine m({4});
        CreateArray(kArray, {10});
        CreateArray(kArray + 1, {10});
        AlignArrayParams p;
        p.ArrayPtr = kArray;
        // The target array exists but is itself not aligned with a view, so there is nothing to
        // derive the alignment from.
        p.TargetArrayPtr = kArray + 1;
        p.TargetKind = 2;
        p.AxisArray = {1};
        p.CoeffArray = {1};
        p.ConstArray = {0};
        Issue(12, p);
      },
      1, "Wrong call AlnDA"));
  EXPECT_TRUE(StopsWith(
      [&] {
        CallMachine m({4});
        // The wait names a group that was neither created nor started.
        Issue(66, Id(0xB00001));
      },
      1, "Wrong call WaitShadow"));
}

}  // namespace
