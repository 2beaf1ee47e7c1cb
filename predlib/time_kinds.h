// Time types of the bookings, and the fields of a processor's time record.
#pragma once

namespace txm::predlib {

// Time types: the first argument of Interval::AddTime. 0, 2, 11 and every
// value above 17 are invalid.
enum TimeType {
  kTimeIO = 1,             // input/output
  kTimeSystem = 3,         // sequential computation, every processor
  kTimeUser = 4,           // parallel computation
  kTimeReduction = 5,      // waiting for a reduction
  kTimeShadow = 6,         // waiting for a shadow-edge exchange
  kTimeRemote = 7,         // waiting for a copy of remote data
  kTimeRemoteOverlap = 8,  // remote access hidden behind computation
  kTimeRedistribution = 9,
  kTimeIOComm = 10,
  kTimeInsuffSystem = 12,  // sequential computation repeated on processors
  kTimeInsuffUser = 13,    // parallel computation repeated on processors
  kTimeRaiseClock = 14,
  kTimeVariation = 15,
  kTimeReductionOverlap = 16,
  kTimeShadowOverlap = 17,
};

// Fields of a processor's time record (0..40) and an interval's integrated
// values (41..45); the number is the kind by which they are read.
enum ProcTimeKind {
  Lost_time = 0,
  Insuff_parallelism = 1,
  Insuff_parallelism_usr = 2,
  Insuff_parallelism_sys = 3,
  Idle = 4,
  Communication = 5,
  Synchronization = 6,
  Comm_synchronization = 7,
  Time_variation = 8,
  Overlap = 9,
  Load_imbalance = 10,
  Execution_time = 11,
  CPU_time = 12,
  CPU_time_usr = 13,
  CPU_time_sys = 14,
  IO_time = 15,
  IO_comm = 16,
  IO_real_synch = 17,
  IO_synch = 18,
  IO_variation = 19,
  IO_overlap = 20,
  Reduction_comm = 21,
  Reduction_real_synch = 22,
  Reduction_synch = 23,
  Reduction_variation = 24,
  Reduction_overlap = 25,
  Shadow_comm = 26,
  Shadow_real_synch = 27,
  Shadow_synch = 28,
  Shadow_variation = 29,
  Shadow_overlap = 30,
  Remote_comm = 31,
  Remote_real_synch = 32,
  Remote_variation = 33,
  Remote_synch = 34,
  Remote_overlap = 35,
  Redistribution_comm = 36,
  Redistribution_real_synch = 37,
  Redistribution_synch = 38,
  Redistribution_variation = 39,
  Redistribution_overlap = 40,
  Total_time = 41,
  Efficiency = 42,
  Productive_time = 43,
  Productive_CPU_time = 44,
  Productive_SYS_time = 45,
};

constexpr int kProcTimeFields = 41;
constexpr int kIntegratedValues = 5;

}  // namespace txm::predlib
