// Calls the scheme replay does not issue: copies, realignment, processor
// systems and the removals.
#include <gtest/gtest.h>

#include "call_fixture.h"
#include "predlib/block.h"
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
using txm::predlib::tests::CreateView;
using txm::predlib::tests::DistributeView;
using txm::predlib::tests::Id;
using txm::predlib::tests::Issue;

namespace {

using txm::predlib::tests::StopsWith;

constexpr int kView = 0xA00001, kA = 0x100001, kB = 0x100002;

// Two arrays of 100 elements in blocks over the machine's line.
void TwoArrays(bool replicated_b = false) {
  // The view is created and distributed first, since the arrays are aligned to it by its id.
  CreateView(kView, {100});
  DistributeView(kView, {1});
  for (int id : {kA, kB}) {
    CreateArray(id, {100});
    // Axis 1 places element i at view position i, so processor p of four holds 25p..25p+24. Axis
    // -1 ties the second array to no view dimension, which leaves a whole copy on each processor.
    AlignOnView(id, kView, {replicated_b && id == kB ? -1 : 1});
  }
}

// Both sections hold 75 elements, but the destination lies one block of 25 further on. On four
// processors each of 1..3 therefore gets its whole block from processor p-1, and processor 3 sends
// nothing.
CopyArrayParams Shifted() {
  CopyArrayParams p;
  p.FromArrayID = kA;
  p.ToArrayID = kB;
  p.FromInitIndexArray = {0};
  p.FromLastIndexArray = {74};
  p.FromStepArray = {1};
  p.ToInitIndexArray = {25};
  p.ToLastIndexArray = {99};
  p.ToStepArray = {1};
  return p;
}

TEST(RtsOtherCalls, CopyBetweenArrays) {
  CallMachine m({4});
  TwoArrays();
  testing::internal::CaptureStdout();
  Issue(6, Shifted(), 1e-3, 0.0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.root->Remote_ops, 1);
  // Processor 0 holds no element of the destination section 25..99.
  EXPECT_EQ(m.Times(0)[CPU_time_usr], 0.0);
  // The time of 1e-3 is split by destination elements: 25 of 75 on each of these processors, a
  // third of it.
  for (int p = 1; p < 4; ++p) EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], 1e-3 * 25 / 75) << p;
  // Processor 0 first waits for the others' computation.
  const double comm = m.Times(1)[Remote_comm];
  EXPECT_GT(comm, 0.0);
  EXPECT_DOUBLE_EQ(m.Times(0)[Remote_synch], 1e-3 / 3);
  // The wait is booked twice: by itself as Remote_synch and again inside Remote_comm, hence the
  // extra 1e-3 / 3 over processor 1.
  EXPECT_DOUBLE_EQ(m.Times(0)[Remote_comm], comm + 1e-3 / 3);

  // From a buffer: computation only.
  CopyArrayParams from_buffer = Shifted();
  // A source id of 0 stands for a buffer, so no transfer is modelled and Remote_ops stays at the 1
  // left by the first copy.
  from_buffer.FromArrayID = 0;
  Issue(6, from_buffer, 1e-3, 0.0);
  EXPECT_EQ(m.root->Remote_ops, 1);
}

TEST(RtsOtherCalls, CopyIntoAReplicatedArrayIsRepeated) {
  CallMachine m({4});
  TwoArrays(true);
  testing::internal::CaptureStdout();
  Issue(6, Shifted(), 1e-3, 0.0);
  testing::internal::GetCapturedStdout();
  for (int p = 0; p < 4; ++p) {
    // Each processor owns all 75 destination elements and so spends the full 1e-3. Only processor
    // 0's share counts as useful work; the same time on the others is also booked as insufficient
    // parallelism.
    EXPECT_DOUBLE_EQ(m.Times(p)[CPU_time_usr], 1e-3) << p;
    EXPECT_DOUBLE_EQ(m.Times(p)[Insuff_parallelism_usr], p == 0 ? 0.0 : 1e-3) << p;
  }
}

TEST(RtsOtherCalls, AsynchronousCopy) {
  CallMachine m({4});
  TwoArrays();
  CopyArrayParams p = Shifted();
  // The flag id is the key under which the started copy waits in dArrayFlags until call 8 names
  // it.
  p.CopyFlagID = 77;
  testing::internal::CaptureStdout();
  Issue(7, p);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(dArrayFlags.Find(77), nullptr);
  // The times are copied out because call 8 removes the flag's entry, and a reference into it
  // would then dangle.
  const std::vector<double> shares = dArrayFlags.Find(77)->ProcessTimes;
  ASSERT_EQ(shares.size(), 4u);
  AddTimeToCurrent(kTimeUser, 2, 1.0);  // processor 2 computes past its share
  Issue(8, Id(77));
  EXPECT_EQ(dArrayFlags.Count(), 0);
  EXPECT_EQ(m.root->Remote_ops, 1);
  // Processor 1 did nothing since the start and waits out its full share. Processor 2 computed for
  // 1.0, longer than its share, so its transfer is hidden behind that work and costs it nothing.
  EXPECT_DOUBLE_EQ(m.Times(1)[Remote_comm], shares[1]);
  EXPECT_EQ(m.Times(2)[Remote_comm], 0.0);
}

TEST(RtsOtherCalls, RealignmentBooksTheRedistribution) {
  CallMachine m({4});
  TwoArrays();
  AlignArrayParams a;
  a.ArrayPtr = kA;
  a.TargetAMViewID = kView;
  a.TargetKind = 1;
  a.AxisArray = {1};
  // Element i moves to view position 99 - i. The block 0..24 goes from processor 0 to 3 and 25..49
  // from 1 to 2, and the reverse, so each processor exchanges one whole block and all four book
  // the same time.
  a.CoeffArray = {-1};
  a.ConstArray = {99};
  Issue(41, a);
  EXPECT_EQ(m.root->Redistribution_ops, 1);
  for (int p = 0; p < 4; ++p) EXPECT_DOUBLE_EQ(m.Times(p)[Redistribution_comm], (1e-4 + 200e-8));
}

TEST(RtsOtherCalls, ProcessorSystemsAndAbstractMachines) {
  CallMachine m({4});
  AMParams am;
  am.AMID = 5;
  Issue(10, am);
  EXPECT_EQ(CurrAMID, 5);
  CreatePSParams ps;
  ps.PSID = 9;
  // The system takes processors 2..3 of the machine, so its own processor 0 is number 2 there.
  ps.InitIndexArray = {2};
  ps.LastIndexArray = {3};
  Issue(77, ps);
  ASSERT_NE(FindProcSystem(9), nullptr);
  EXPECT_EQ(FindProcSystem(9)->vm->GetProcCount(), 2);
  EXPECT_EQ(FindProcSystem(9)->vm->GetProcNumber(0), 2);

  AMParams other;
  other.AMID = 6;
  other.PSID = 9;
  Issue(85, other);
  Issue(82, other);
  Issue(83, other);
  EXPECT_EQ(currentVM, FindProcSystem(9)->vm);
  // Call 84 names nothing to return to, yet both the abstract machine 5 and the full machine must
  // come back as they were before the three calls above.
  Issue(84, IdParams());
  EXPECT_EQ(CurrAMID, 5);
  EXPECT_EQ(currentVM, m.vm.get());

  // The parameters still carry AMID 5; only the processor system is new. Its entry refers to the
  // fixture's own machine instead of a new one.
  am.PSID = 3;
  Issue(13, am);
  EXPECT_EQ(CurrPSID, 3);
  EXPECT_EQ(FindProcSystem(3)->vm, m.vm.get());
  Issue(79, Id(3));
  EXPECT_EQ(FindProcSystem(3), nullptr);

  // The current ids and the stack are global, so they would outlast this test without the reset.
  ResetPredictorTables();
  EXPECT_EQ(CurrAMID, 0);
  EXPECT_TRUE(AMStack.empty());
}

TEST(RtsOtherCalls, GeneralisedBlocksBecomeWeights) {
  CallMachine m({4});
  CreateView(kView, {100});
  GenBlockParams g;
  g.AMViewID = kView;
  // One inner list per view dimension. The sizes add up to the extent of 100, and their running
  // sums give the block starts 0, 10, 50 and 70 expected below. They are set before the view is
  // distributed.
  g.BlockSizes = {{10, 40, 20, 30}};
  Issue(80, g);
  DistributeView(kView, {1});
  CreateArray(kA, {100});
  AlignOnView(kA, kView, {1});
  const int lo[] = {0, 10, 50, 70}, hi[] = {9, 49, 69, 99};
  for (int p = 0; p < 4; ++p) {
    Block b(FindArray(kA)->array.get(), p, 1);
    EXPECT_EQ(b.GetLower(0), lo[p]) << p;
    EXPECT_EQ(b.GetUpper(0), hi[p]) << p;
  }
  g.DoubleSign = 0;
  EXPECT_TRUE(StopsWith([&] { Issue(80, g); }, 1, "genblk in this version of Predictor not support DoubleSign=0"));
}

TEST(RtsOtherCalls, RemovalsLeaveNothingPointingAtTheObject) {
  CallMachine m({4});
  CreateShadowGroupParams c;
  c.ShadowGroupID = 0xB00001;
  Issue(60, c);
  CreateParLoopParams l;
  l.ID = 0xC00001;
  l.Rank = 1;
  Issue(32, l);
  ShadowInLoopParams s;
  // The same group serves as both the across and the renewed group, so its removal has to clear
  // the global pointer as well as the one held by the loop.
  s.AcrossGroupID = s.RenewGroupID = 0xB00001;
  Issue(70, s);
  ASSERT_NE(AcrossLowGroup, nullptr);
  Issue(67, Id(0xB00001));
  EXPECT_EQ(AcrossLowGroup, nullptr);
  EXPECT_EQ(ParLoopInfo.Loop->GetAcrossGroup(), nullptr);

  Issue(49, Id(1));
  CreateRedVarParams v;
  v.RedVarID = 2;
  v.RedType = 1;
  v.RedCount = 3;
  Issue(28, v);
  InsertRedVarParams i;
  i.RedGroupID = 1;
  i.RedVarID = 2;
  Issue(5, i);
  // Three elements of 4 bytes each make 12.
  EXPECT_EQ(RedGroups.Find(1)->group->GetSize(), 12);
  // The variable goes while its group still exists, and the group must drop its 12 bytes with it.
  Issue(29, Id(2));
  EXPECT_EQ(RedGroups.Find(1)->group->GetSize(), 0);
  Issue(4, Id(1));
  EXPECT_EQ(RedGroups.Count(), 0);
}

}  // namespace
