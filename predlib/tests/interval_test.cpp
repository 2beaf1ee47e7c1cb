/*
 * Checks how times are booked on intervals and summed up over the interval tree. The booking
 * functions write to whatever CurrInterval points at and also move the processor clocks in
 * ProcClocks, which all intervals share. A new Machine starts with zero clocks and its root as the
 * current interval, so tests build one per case. Integrate then adds up the children, after which
 * totals, execution time and derived values such as efficiency can be read.
 */
#include "predlib/interval.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <iterator>
#include <map>
#include <string>

#include "machine_fixture.h"
#include "predlib/current_interval.h"
#include "predlib/tests/stop_check.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;

namespace {

using txm::predlib::tests::StopsWith;

using Fields = std::map<ProcTimeKind, double>;

// Fields missing from the map must be exactly zero, so a booking on a wrong field is caught as
// well as a missing one.
void ExpectRecord(const Interval& in, int proc, const Fields& expected, const std::string& what) {
  const ProcTimes& r = in.GetProcRecord(proc);
  for (int k = 0; k < kProcTimeFields; ++k) {
    auto it = expected.find(static_cast<ProcTimeKind>(k));
    EXPECT_EQ(r.field[k], it == expected.end() ? 0.0 : it->second) << what << ", field " << k;
  }
}

TEST(Interval, AddTimeBooksEachTypeOnItsFields) {
  struct Case {
    int type;
    Fields fields;
    double clock;
  };
  // A power of two, so sums stay exact and can be compared with EXPECT_EQ.
  const double d = 0.25;
  // Each communication type books its own field plus Communication, Lost_time and Execution_time.
  // Overlap, insufficient parallelism and variation leave both the clock and Execution_time alone.
  const Case cases[] = {
      {1, {{IO_time, d}, {Execution_time, d}}, d},
      {3, {{CPU_time_sys, d}, {CPU_time, d}, {Execution_time, d}}, d},
      {4, {{CPU_time_usr, d}, {CPU_time, d}, {Execution_time, d}}, d},
      {5, {{Reduction_comm, d}, {Communication, d}, {Lost_time, d}, {Execution_time, d}}, d},
      {6, {{Shadow_comm, d}, {Communication, d}, {Lost_time, d}, {Execution_time, d}}, d},
      {7, {{Remote_comm, d}, {Communication, d}, {Lost_time, d}, {Execution_time, d}}, d},
      {8, {{Remote_overlap, d}, {Overlap, d}}, 0},
      {9, {{Redistribution_comm, d}, {Communication, d}, {Lost_time, d}, {Execution_time, d}}, d},
      {10, {{IO_comm, d}, {Communication, d}, {Lost_time, d}, {Execution_time, d}}, d},
      {12, {{Insuff_parallelism_sys, d}, {Insuff_parallelism, d}, {Lost_time, d}}, 0},
      {13, {{Insuff_parallelism_usr, d}, {Insuff_parallelism, d}, {Lost_time, d}}, 0},
      {14, {{Execution_time, d}}, d},
      {15, {{Time_variation, d}}, 0},
      {16, {{Reduction_overlap, d}, {Overlap, d}}, 0},
      {17, {{Shadow_overlap, d}, {Overlap, d}}, 0},
  };
  for (const Case& c : cases) {
    // Fresh for each case, or the previous type's fields and clock would carry over.
    Machine m({2});
    AddTimeToCurrent(c.type, 1, d);
    ExpectRecord(*m.root, 1, c.fields, "type " + std::to_string(c.type));
    ExpectRecord(*m.root, 0, {}, "other processor, type " + std::to_string(c.type));
    EXPECT_EQ(ProcClocks[1], c.clock) << "type " << c.type;
  }
}

TEST(Interval, RaisingTheClockNeverLowersIt) {
  Machine m({1});
  AddTimeToCurrent(3, 0, 2.0);
  AddTimeToCurrent(4, 0, 1.0);
  AddTimeToCurrent(14, 0, 1.5);
  EXPECT_EQ(ProcClocks[0], 3.0);
  EXPECT_EQ(m.root->GetProcTime(0, Execution_time), 3.0);
  AddTimeToCurrent(14, 0, 5.0);
  EXPECT_EQ(ProcClocks[0], 5.0);
  EXPECT_EQ(m.root->GetProcTime(0, Execution_time), 5.0);
}

TEST(Interval, SynchAndVariationMoveNoClock) {
  struct Case {
    int type;
    ProcTimeKind synch, variation;
  };
  const Case cases[] = {{5, Reduction_synch, Reduction_variation},
                        {6, Shadow_synch, Shadow_variation},
                        {7, Remote_synch, Remote_variation},
                        {9, Redistribution_synch, Redistribution_variation},
                        {10, IO_synch, IO_variation}};
  for (const Case& c : cases) {
    Machine m({1});
    AddSynchToCurrent(c.type, 0, 1.0);
    AddTimeVariationToCurrent(c.type, 0, 2.0);
    ExpectRecord(*m.root, 0, {{Synchronization, 1.0}, {c.synch, 1.0}, {Time_variation, 2.0},
                              {c.variation, 2.0}},
                 "type " + std::to_string(c.type));
    EXPECT_EQ(ProcClocks[0], 0.0);
  }
  Machine m({1});
  // Type 14 has no synchronisation field of its own, so only the common one is filled.
  AddSynchToCurrent(14, 0, 1.0);
  ExpectRecord(*m.root, 0, {{Synchronization, 1.0}}, "type 14");
}

// An overlap booked earlier is not taken off the communication that follows: the full 0.5 is
// booked and the clock moves by it.
TEST(Interval, OverlapThenCommunication) {
  Machine m({1});
  AddTimeToCurrent(16, 0, 0.5);
  AddTimeToCurrent(5, 0, 0.5);
  EXPECT_EQ(m.root->GetProcTime(0, Overlap), 0.5);
  EXPECT_EQ(m.root->GetProcTime(0, Communication), 0.5);
  EXPECT_EQ(ProcClocks[0], 0.5);
}

TEST(Interval, GetProcTimeReadsKindsUpToTwentyTwo) {
  Machine m({1});
  AddTimeToCurrent(13, 0, 0.5);
  AddSynchToCurrent(5, 0, 0.25);
  EXPECT_EQ(m.root->GetProcTime(0, 2), 0.5);
  // Reading out of range, by kind or by processor, gives 0, unlike booking on a processor outside
  // the machine, which stops the program.
  EXPECT_EQ(m.root->GetProcTime(0, 23), 0.0);
  EXPECT_EQ(m.root->GetProcTime(0, -1), 0.0);
  EXPECT_EQ(m.root->GetProcTime(5, 2), 0.0);
}

TEST(Interval, AllProcessorsAndVectors) {
  Machine m({2, 2});
  AddTimeToAllProcs(4, 1.0);
  // Element p goes to processor p. Processor 3 ends at 1.0 + 1.0 on the clock.
  AddTimeVectorToCurrent(3, {0.5, 0.25, 0.0, 1.0});
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m.root->GetProcTime(p, CPU_time_usr), 1.0);
  EXPECT_EQ(m.root->GetProcTime(1, CPU_time_sys), 0.25);
  EXPECT_EQ(ProcClocks[3], 2.0);
}

TEST(Interval, SyncBooksTheGapAsSynchronisationAndTime) {
  Machine m({3});
  AddTimeToCurrent(4, 0, 1.0);
  AddTimeToCurrent(4, 2, 0.25);
  // The clocks stand at 1.0, 0 and 0.25, so the gaps to the largest are 0, 1.0 and 0.75. Each gap
  // is booked as reduction time and as synchronisation, and brings the clock level.
  SyncProcsToMaxClock(5);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(ProcClocks[p], 1.0);
  EXPECT_EQ(m.root->GetProcTime(1, Reduction_comm), 1.0);
  EXPECT_EQ(m.root->GetProcTime(1, Synchronization), 1.0);
  EXPECT_EQ(m.root->GetProcTime(2, Reduction_comm), 0.75);
  EXPECT_EQ(m.root->GetProcTime(0, Reduction_comm), 0.0);
  EXPECT_EQ(m.root->GetProcTime(2, Execution_time), 1.0);
}

TEST(Interval, IdleAndImbalance) {
  Machine m({2});
  AddTimeToCurrent(4, 0, 3.0);
  AddTimeToCurrent(3, 1, 1.0);
  AddTimeToCurrent(6, 1, 0.5);
  // Idle is the longest execution time minus the processor's own: 3.0 - (1.0 + 0.5) = 1.5 for
  // processor 1.
  m.root->CalcIdleAndImbalance();
  EXPECT_EQ(m.root->GetProcTime(0, Idle), 0.0);
  EXPECT_EQ(m.root->GetProcTime(1, Idle), 1.5);
  EXPECT_EQ(m.root->GetProcTime(0, Load_imbalance), 1.0);
  EXPECT_EQ(m.root->GetProcTime(1, Load_imbalance), 3.0);
}

// A root with two children on two processors.
TEST(Interval, IntegrateAddsTheChildrenFirst) {
  Machine m({2});
  Interval* seq = new Interval(10, "a.f", kIntervalSeq, kNoExpr, m.root.get());
  Interval* par = new Interval(20, "a.f", kIntervalPar, 7, m.root.get());
  ASSERT_EQ(m.root->ChildCount(), 2);
  EXPECT_EQ(seq->GetID(), 2);
  EXPECT_EQ(par->GetParent(), m.root.get());

  AddTimeToCurrent(3, 0, 1.0);  // the root itself
  // Creating a child doesn't enter it; the test switches the current interval by hand.
  CurrInterval = seq;
  AddTimeToCurrent(3, 0, 2.0);
  AddTimeToCurrent(3, 1, 2.0);
  AddTimeToCurrent(12, 1, 2.0);
  AddTimeVariationToCurrent(5, 0, 9.0);
  AddTimeVariationToCurrent(10, 0, 4.0);
  seq->Shadow_ops = 2;
  CurrInterval = par;
  AddTimeToCurrent(4, 0, 4.0);
  AddTimeToCurrent(4, 1, 3.0);
  AddTimeToCurrent(13, 0, 1.0);
  AddTimeToCurrent(6, 1, 1.0);
  // Has to come before Integrate, because idle time is part of the lost time summed there.
  par->CalcIdleAndImbalance();
  CurrInterval = m.root.get();

  // One call on the root is enough, since it integrates the children too. An interval's execution
  // time is the longest over its processors plus that of its children, while the other totals are
  // summed over processors.
  m.root->Integrate();
  EXPECT_EQ(seq->GetExecTime(), 2.0);
  EXPECT_EQ(par->GetExecTime(), 4.0);
  EXPECT_EQ(m.root->GetExecTime(), 1.0 + 2.0 + 4.0);
  // 1.0 from the root and 2.0 from each processor of seq.
  EXPECT_EQ(m.root->GetTotal(CPU_time_sys), 5.0);
  EXPECT_EQ(m.root->GetTotal(CPU_time_usr), 7.0);
  EXPECT_EQ(m.root->GetTotal(Idle), 0.0 + 0.0);
  // par's idle: processor 1 waits 0 (3 + 1 = 4); lost time gathers idle too.
  EXPECT_EQ(par->GetTotal(Lost_time), 1.0 + 1.0);
  EXPECT_EQ(m.root->GetTotal(Lost_time), 2.0 + 2.0);
  // The root's own variation stays 0 although seq holds 9.0 + 4.0 = 13.0; of the kinds checked
  // here only IO_variation is passed up.
  EXPECT_EQ(m.root->GetTotal(Time_variation), 0.0);
  EXPECT_EQ(m.root->GetTotal(Reduction_variation), 0.0);
  EXPECT_EQ(m.root->GetTotal(IO_variation), 4.0);
  EXPECT_EQ(seq->GetTotal(Time_variation), 13.0);
  EXPECT_EQ(m.root->Shadow_ops, 2);
  // Processors times execution time. Productive time is CPU time less the insufficient parallelism
  // of the same side, user or system, and efficiency is productive over total time.
  EXPECT_EQ(m.root->GetTimeChecked(Total_time), 2 * 7.0);
  EXPECT_EQ(m.root->GetTimeChecked(Productive_CPU_time), 7.0 - 1.0);
  EXPECT_EQ(m.root->GetTimeChecked(Productive_SYS_time), 5.0 - 2.0);
  EXPECT_EQ(m.root->GetTimeChecked(Productive_time), 6.0 + 3.0);
  EXPECT_EQ(m.root->GetTimeChecked(Efficiency), 9.0 / 14.0);
  EXPECT_EQ(m.root->GetTimeChecked(Execution_time), 0.0);  // not a checked kind
}

TEST(Interval, EfficiencyOfEmptyAndOfTimelessIntervals) {
  {
    Machine m({2});
    m.root->Integrate();
    // With neither productive nor total time the efficiency is defined as 1, which avoids dividing
    // zero by zero.
    EXPECT_EQ(m.root->GetTimeChecked(Efficiency), 1.0);
  }
  {
    Machine m({1});
    AddTimeToCurrent(3, 0, 1.0);
    AddTimeToCurrent(14, 0, 0.0);  // execution time := clock, still 1
    m.root->Integrate();
    EXPECT_GT(m.root->GetTimeChecked(Productive_time), 0.0);
    EXPECT_EQ(m.root->GetTimeChecked(Total_time), 1.0);
  }
  {
    // Productive time without total time.
    Machine m({1});
    AddTimeToCurrent(3, 0, 1.0);
    // Total time is multiplied by this count, so it becomes 0 while productive time stays 1.0; the
    // efficiency then takes the largest double instead of a division by zero.
    GlobalProcCount = 0;
    m.root->Integrate();
    EXPECT_EQ(m.root->GetTimeChecked(Total_time), 0.0);
    EXPECT_EQ(m.root->GetTimeChecked(Efficiency), DBL_MAX);
  }
}

TEST(Interval, CombineScalesNineFields) {
  Machine m({2});
  Interval other(0);
  // Booking only reaches the current interval, so other has to be current while it is filled.
  CurrInterval = &other;
  AddTimeToCurrent(4, 0, 2.0);
  AddTimeToCurrent(6, 1, 1.0);
  AddTimeToCurrent(15, 0, 7.0);
  // Switched back while other is alive; as a later local it is destroyed before the machine.
  CurrInterval = m.root.get();
  AddTimeToCurrent(4, 0, 1.0);
  // The first factor scales the interval itself and the second the other one: 3.0 * 1.0 + 0.5 *
  // 2.0 = 4.0. Time_variation is not among the combined fields, so the 7.0 doesn't arrive.
  m.root->Combine(other, 3.0, 0.5);
  EXPECT_EQ(m.root->GetProcTime(0, CPU_time_usr), 3.0 + 1.0);
  EXPECT_EQ(m.root->GetProcTime(0, Execution_time), 3.0 + 1.0);
  EXPECT_EQ(m.root->GetProcTime(1, Communication), 0.5);
  EXPECT_EQ(m.root->GetProcTime(1, Lost_time), 0.5);
  EXPECT_EQ(m.root->GetProcTime(0, Time_variation), 0.0);
  // Overwrites instead of adding: the 4.0 becomes 2.0.
  m.root->CopyTimes(other);
  EXPECT_EQ(m.root->GetProcTime(0, CPU_time), 2.0);
}

TEST(Interval, EnterTwiceGivesOneChildCountedTwice) {
  Machine m({1});
  EnterInterval(kIntervalUser, 5, "x.f", 3);
  Interval* first = CurrInterval;
  EXPECT_EQ(first->GetLevel(), 1);
  ExitInterval();
  EXPECT_EQ(CurrInterval, m.root.get());
  // The same kind, line, file and expression under the same parent find the existing child and
  // raise its count. A different expression, 4 below, makes a second child.
  EnterInterval(kIntervalUser, 5, "x.f", 3);
  EXPECT_EQ(CurrInterval, first);
  ExitInterval();
  EnterInterval(kIntervalUser, 5, "x.f", 4);
  EXPECT_NE(CurrInterval, first);
  ExitInterval();
  ASSERT_EQ(m.root->ChildCount(), 2);
  EXPECT_EQ(first->GetCount(), 2);
  EXPECT_EQ(IntervalLevel, 0);
}

TEST(Interval, OrderByExecutionTime) {
  Machine m({1});
  Interval a(0), b(0);
  CurrInterval = &a;
  AddTimeToCurrent(3, 0, 1.0);
  a.Integrate();
  // Nothing was booked on b, so its execution time of 0 ranks below the 1.0 of a.
  b.Integrate();
  EXPECT_TRUE(IntervalExecGreater(&a, &b));
  EXPECT_FALSE(IntervalExecGreater(&b, &a));
  // a and b are destroyed before the machine, so the current interval must not be left pointing at
  // a.
  CurrInterval = m.root.get();
}

TEST(IntervalStop, UnknownTimeType) {
  // The gaps in the numbering, 2 and 11, and the values just outside both ends.
  for (int type : {0, 2, 11, 18}) {
    Machine m({1});
    EXPECT_TRUE(StopsWith([&] { AddTimeToCurrent(type, 0, 1.0); }, 1, "unknown time type")) << type;
  }
}

TEST(IntervalStop, NegativeProductiveTime) {
  Machine m({1});
  // Insufficient parallelism without any CPU time makes the user part of productive time 0 - 1.0,
  // which Integrate refuses.
  AddTimeToCurrent(13, 0, 1.0);
  EXPECT_TRUE(StopsWith(
      [&] {
        m.root->Integrate();
      },
      1, "PREDICTOR: fatal error in Integrate - zero time"));
  // The new machine's root becomes current, so the system-side time lands on n.
  Machine n({1});
  AddTimeToCurrent(12, 0, 1.0);
  EXPECT_TRUE(StopsWith(
      [&] {
        n.root->Integrate();
      },
      1, "PREDICTOR: fatal error in Integrate - zero time"));
}

TEST(IntervalStop, ProcessorOutsideTheMachine) {
  Machine m({2});
  // Two processors are numbered 0 and 1, so 2 is the first one outside.
  EXPECT_TRUE(StopsWith([&] { AddTimeToCurrent(3, 2, 1.0); }, 1, "proc"));
}

}  // namespace

namespace {

// The user-time line of each step, repeated deltas and signs included,
// reads as printf's "%.10f" has it.
TEST(Interval, UserTimeLineAsPrintf) {
  Machine m({3});
  // Repeats and sign changes matter if text is reused for an equal delta: -0.0 == 0.0 holds, yet
  // the first prints with a minus sign. 2.5e-11 is too small for ten decimals and prints as zero.
  const double deltas[] = {1e-6, 1e-6, 0.0, -0.0, 0.0, 1.0 / 3, 1e-6, 2.5e-11, 1e-6, 1e-6, 1e-6, 0.5};
  testing::internal::CaptureStdout();
  for (size_t i = 0; i < std::size(deltas); ++i) AddTimeToCurrent(kTimeUser, static_cast<int>(i % 3), deltas[i]);
  const std::string trace = testing::internal::GetCapturedStdout();
  std::string expected;
  for (size_t i = 0; i < std::size(deltas); ++i) {
    // With a null buffer snprintf only returns the length. The second call writes its terminator
    // onto the one the string already keeps past its end.
    std::string line(static_cast<size_t>(std::snprintf(nullptr, 0, "%.10f", deltas[i])), '\0');
    std::snprintf(&line[0], line.size() + 1, "%.10f", deltas[i]);
    expected += "Predictor: add CPU_usr[" + std::to_string(i % 3) + "] timeDelta=" + line + "\n";
  }
  // Compared as a whole, so any further output from the booking would fail the test.
  EXPECT_EQ(trace, expected);
}

}  // namespace
