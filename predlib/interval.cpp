/*
 * Books modelled time per processor in a tree of intervals and sums it into totals. AddTime,
 * AddSynch and AddTimeVariation add to a processor's record, and AddTime also moves the shared
 * ProcClocks for time that passes. CalcIdleAndImbalance has to run after the booking and before
 * Integrate, because Integrate adds Idle to the lost time. Integrate sums the records, recurses
 * into the children and derives productive time and efficiency. It adds to totals_ without
 * clearing them, so a second run would add the same records again.
 */
#include "predlib/interval.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "numtext/fixed.h"
#include "predlib/state.h"
#include "predlib/stop.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

std::string ZeroTimeText(double a, const char* a_name, double b, const char* b_name) {
  std::ostringstream os;
  os << std::fixed << std::setprecision(8) << "PREDICTOR: fatal error in Integrate - zero time = " << a << a_name
     << b << b_name;
  return os.str();
}

// Kinds that a parent takes over from its children at integration.
bool FromChildren(int kind) {
  // The kinds listed here keep the sum of the interval's own records; the others also take in the
  // children's totals.
  switch (kind) {
    case Time_variation:
    case Reduction_real_synch:
    case Reduction_variation:
    case Shadow_real_synch:
    case Shadow_variation:
    case Remote_real_synch:
    case Remote_variation:
    case Redistribution_real_synch:
    case Redistribution_variation:
      return false;
    default:
      return true;
  }
}

// Per operation group: communication, synchronisation and variation fields.
struct GroupFields {
  ProcTimeKind comm, synch, variation;
};

// Returns false and leaves g as it was for a type outside the groups, so callers can book the
// general field alone.
bool GroupOf(int type, GroupFields& g) {
  switch (type) {
    case kTimeReduction: g = {Reduction_comm, Reduction_synch, Reduction_variation}; return true;
    case kTimeShadow: g = {Shadow_comm, Shadow_synch, Shadow_variation}; return true;
    case kTimeRemote: g = {Remote_comm, Remote_synch, Remote_variation}; return true;
    case kTimeRedistribution:
      g = {Redistribution_comm, Redistribution_synch, Redistribution_variation};
      return true;
    case kTimeIOComm: g = {IO_comm, IO_synch, IO_variation}; return true;
    default: return false;
  }
}

}  // namespace

// The processors' records start at zero: their fields are value-initialized.
Interval::Interval(int level)
    : level_(level), id_(++IntervalCounter),
      procs_(GlobalProcCount > 0 ? GlobalProcCount : 0), file_("no_file.ftx") {}

// The level is the value of IntervalLevel at construction. With a parent, the new interval enters
// itself in the parent's children, which is how Integrate reaches it.
Interval::Interval(int line, const std::string& file, int type, int expr, Interval* parent)
    : type_(type), expr_(expr), level_(IntervalLevel), line_(line), id_(++IntervalCounter),
      parent_(parent), procs_(GlobalProcCount > 0 ? GlobalProcCount : 0), file_(file) {
  if (parent) parent->children_.emplace_back(this);
}

Interval::~Interval() = default;

ProcTimes& Interval::Record(int proc) {
  // The number of records is fixed at construction from GlobalProcCount, so a processor number is
  // checked against the interval's own list.
  PredictorAssert(proc >= 0 && proc < static_cast<int>(procs_.size()), "proc < GlobalProcCount",
                  "interval");
  return procs_[proc];
}

namespace {

// The clocks lie outside the intervals, so time booked in different intervals adds up on the same
// clock of a processor.
double& Clock(int proc) {
  PredictorAssert(proc >= 0 && proc < static_cast<int>(ProcClocks.size()),
                  "proc < ProcClocks.size()", "interval");
  return ProcClocks[proc];
}

// The user-time line is printed for every processor of every step, mostly
// with the same delta: each processor's last line is kept by its delta's
// bits and written again when the delta comes again.
void print_user_time(int p, double d) {
  struct Kept {
    std::uint64_t bits = 0;
    std::string line;
  };
  thread_local std::vector<Kept> kept;
  std::uint64_t b;
  // Comparing bits keeps 0.0 and -0.0 apart, which print differently, and lets a NaN match itself.
  std::memcpy(&b, &d, sizeof b);
  Kept fresh;
  // Processor numbers outside 0..4095 use the local record, so the kept list stays bounded and is
  // not indexed below zero.
  const bool keep = p >= 0 && p < 4096;
  if (keep && kept.size() <= static_cast<size_t>(p)) kept.resize(static_cast<size_t>(p) + 1);
  Kept& k = keep ? kept[static_cast<size_t>(p)] : fresh;  // nothing grows the list while k is used
  // The test for an empty line is needed because the initial bits equal those of 0.0; without it a
  // first delta of 0.0 would print nothing.
  if (k.line.empty() || k.bits != b) {
    // "Predictor: add CPU_usr[%d] timeDelta=%.10f\n"
    k.line = "Predictor: add CPU_usr[";
    k.line += std::to_string(p);
    k.line += "] timeDelta=";
    numtext::append_fixed(k.line, d, 10);
    k.line += '\n';
    k.bits = b;
  }
  std::fwrite(k.line.data(), 1, k.line.size(), stdout);
}

}  // namespace

void Interval::AddTime(int type, int p, double d) {
  if (type == kTimeUser) print_user_time(p, d);
  GroupFields g{};
  switch (type) {
    case kTimeIO: {
      ProcTimes& r = Record(p);
      r[IO_time] += d;
      r[Execution_time] += d;
      Clock(p) += d;
      return;
    }
    case kTimeSystem:
    case kTimeUser: {
      ProcTimes& r = Record(p);
      r[type == kTimeSystem ? CPU_time_sys : CPU_time_usr] += d;
      r[CPU_time] += d;
      r[Execution_time] += d;
      Clock(p) += d;
      return;
    }
    case kTimeReduction:
    case kTimeShadow:
    case kTimeRemote:
    case kTimeRedistribution:
    case kTimeIOComm: {
      // The result needs no test, since the five case labels above are the types that GroupOf
      // knows.
      GroupOf(type, g);
      ProcTimes& r = Record(p);
      r[g.comm] += d;
      r[Communication] += d;
      r[Lost_time] += d;
      r[Execution_time] += d;
      Clock(p) += d;
      return;
    }
    // Overlap is recorded beside the other times: it changes neither the execution time nor the
    // clock.
    case kTimeRemoteOverlap:
    case kTimeReductionOverlap:
    case kTimeShadowOverlap: {
      ProcTimes& r = Record(p);
      r[type == kTimeRemoteOverlap      ? Remote_overlap
        : type == kTimeReductionOverlap ? Reduction_overlap
                                        : Shadow_overlap] += d;
      r[Overlap] += d;
      return;
    }
    // Insufficient parallelism counts as lost time, but no time passes for it, so the clock and
    // the execution time stay.
    case kTimeInsuffSystem:
    case kTimeInsuffUser: {
      ProcTimes& r = Record(p);
      r[type == kTimeInsuffSystem ? Insuff_parallelism_sys : Insuff_parallelism_usr] += d;
      r[Insuff_parallelism] += d;
      r[Lost_time] += d;
      return;
    }
    case kTimeRaiseClock: {
      ProcTimes& r = Record(p);
      double& clock = Clock(p);
      // The clock only moves forward here: at 5, a d of 3 leaves it and a d of 8 sets it to 8.
      if (d > clock) clock = d;
      r[Execution_time] = clock;
      return;
    }
    case kTimeVariation:
      Record(p)[Time_variation] += d;
      return;
    default:
      PredictorStop("Interval::AddTime - unknown time type " + std::to_string(type));
  }
}

// Synchronisation is booked without moving the clock or the execution time. A type outside the
// groups still counts in the general field, where AddTime would stop on an unknown type.
void Interval::AddSynch(int type, int p, double d) {
  ProcTimes& r = Record(p);
  r[Synchronization] += d;
  GroupFields g{};
  if (GroupOf(type, g)) r[g.synch] += d;
}

void Interval::AddTimeVariation(int type, int p, double d) {
  ProcTimes& r = Record(p);
  r[Time_variation] += d;
  GroupFields g{};
  if (GroupOf(type, g)) r[g.variation] += d;
}

void Interval::AddTimeAll(int type, double delta) {
  // The loop runs over positions in the current processor system; GetProcNumber turns each into
  // the number that the records and clocks use.
  for (int i = 0; i < GetCurrentProcCount(); ++i) AddTime(type, currentVM->GetProcNumber(i), delta);
}

void Interval::AddTimeVector(int type, std::vector<double> deltas) {
  int n = GetCurrentProcCount();
  // Processors beyond the end of deltas get nothing, and surplus deltas are ignored.
  for (int i = 0; i < n && i < static_cast<int>(deltas.size()); ++i)
    AddTime(type, currentVM->GetProcNumber(i), deltas[i]);
}

void Interval::CalcIdleAndImbalance() {
  int n = GetCurrentProcCount();
  double max_exec = 0.0, max_sys = 0.0, max_usr = 0.0;
  for (int i = 0; i < n; ++i) {
    const ProcTimes& r = Record(currentVM->GetProcNumber(i));
    if (r[Execution_time] > max_exec) max_exec = r[Execution_time];
    if (r[CPU_time_sys] > max_sys) max_sys = r[CPU_time_sys];
    if (r[CPU_time_usr] > max_usr) max_usr = r[CPU_time_usr];
  }
  for (int i = 0; i < n; ++i) {
    ProcTimes& r = Record(currentVM->GetProcNumber(i));
    // Idle is the wait for the slowest processor: execution times 10 and 7 give 0 and 3. It is
    // assigned, so a repeated call replaces the earlier result.
    r[Idle] = max_exec - r[Execution_time];
    // The two maxima may come from different processors. With system and user times 1 and 5 on one
    // and 2 and 3 on the other, the reference is 2 + 5 = 7 and the imbalances are 1 and 2.
    r[Load_imbalance] = (max_sys + max_usr) - r[CPU_time_sys] - r[CPU_time_usr];
  }
}

void Interval::Integrate() {
  // The values from before the summing are kept for the printout in CheckProductive.
  saved_cpu_usr_ = totals_[CPU_time_usr];
  saved_insuff_usr_ = totals_[Insuff_parallelism_usr];
  double max_exec = 0.0;
  // Every field summed, the execution time too (it is set to the maximum
  // below): one branchless pass over each record.
  for (const ProcTimes& r : procs_) {
    for (int k = 0; k < kProcTimeFields; ++k) totals_[k] += r.field[k];
    if (r[Execution_time] > max_exec) max_exec = r[Execution_time];
  }
  // Processors run side by side, so the interval's own execution time is the longest one, not the
  // sum. The children's times are added to it below.
  totals_[Execution_time] = max_exec;
  // Idle goes in before the children are added, because their lost time already contains their own
  // idle time; adding it after the loop would count that twice.
  totals_[Lost_time] += totals_[Idle];
  for (auto& child : children_) {
    child->Integrate();
    IO_ops += child->IO_ops;
    Reduction_ops += child->Reduction_ops;
    Shadow_ops += child->Shadow_ops;
    Remote_ops += child->Remote_ops;
    Redistribution_ops += child->Redistribution_ops;
    for (int k = 0; k < kProcTimeFields; ++k)
      if (FromChildren(k)) totals_[k] += child->totals_[k];
  }
  // The derived totals are assigned after the children's loop, as they depend on the complete
  // sums. With 2 processors, an own maximum of 10 and a child's 4, the total is 2 * 14 = 28, and a
  // productive time of 21 gives an efficiency of 0.75.
  totals_[Total_time] = GlobalProcCount * totals_[Execution_time];
  totals_[Productive_CPU_time] = totals_[CPU_time_usr] - totals_[Insuff_parallelism_usr];
  totals_[Productive_SYS_time] = totals_[CPU_time_sys] - totals_[Insuff_parallelism_sys];
  CheckProductive();
  totals_[Productive_time] =
      totals_[Productive_CPU_time] + totals_[Productive_SYS_time] + totals_[IO_time];
  // A zero total cannot be divided by: with no productive time either, the efficiency is 1,
  // otherwise DBL_MAX.
  if (totals_[Total_time] == 0.0)
    totals_[Efficiency] = totals_[Productive_time] == 0.0 ? 1.0 : DBL_MAX;
  else
    totals_[Efficiency] = totals_[Productive_time] / totals_[Total_time];
}

void Interval::CheckProductive() const {
  // User time cannot be less than the part of it that is repeated work. If it is, each processor's
  // figures are printed and flushed before the throw, so they are out whatever happens to the
  // exception.
  if (totals_[Productive_CPU_time] < 0) {
    const std::string text = ZeroTimeText(totals_[CPU_time_usr], "(CPU_usr) - ", totals_[Insuff_parallelism_usr],
                                          "(Ins_par_usr)");
    std::printf("%s\n", text.c_str());
    std::printf("  CPU_time_usr_start=%.8f\n", saved_cpu_usr_);
    std::printf("  Procs[ ]->CPU_time_usr= ");
    for (const ProcTimes& r : procs_) std::printf("%.8f ", r[CPU_time_usr]);
    std::printf("\n");
    std::printf("  Insuff_parallelism_usr_start=%.8f\n", saved_insuff_usr_);
    std::printf("  Procs[ ]->Insuff_parallelism_usr= ");
    for (const ProcTimes& r : procs_) std::printf("%.8f ", r[Insuff_parallelism_usr]);
    std::printf("\n");
    std::fflush(stdout);
    throw PredictorError(text, 1);
  }
  if (totals_[Productive_SYS_time] < 0)
    PredictorPrintStop(ZeroTimeText(totals_[CPU_time_sys], "(CPU_sys) - ", totals_[Insuff_parallelism_sys],
                                    "(Ins_par_sys)") +
                       "\n");
}

double Interval::GetProcTime(int proc, int kind) const {
  // Unlike Record, this read access answers 0 for a kind or processor out of range instead of
  // failing.
  if (kind < 0 || kind > Reduction_real_synch) return 0.0;
  if (proc < 0 || proc >= static_cast<int>(procs_.size())) return 0.0;
  return procs_[proc].field[kind];
}

double Interval::GetTimeChecked(int kind) const {
  double t = 0.0;
  // Kinds outside this selection yield 0 rather than an error; a negative total among the selected
  // ones stops the run.
  if (kind == CPU_time || kind == CPU_time_usr || kind == CPU_time_sys ||
      (kind >= Total_time && kind <= Productive_SYS_time))
    t = totals_[kind];
  if (t < 0) PredictorPrintStop("PREDICTOR: fatal error - zero time\n");
  return t;
}

// Replaces the listed fields by a times this interval plus b times the other: with a = 1 and b =
// -1, times 4 and 1.5 leave 2.5. Other fields and totals_ are untouched, so totals integrated
// earlier do not follow.
void Interval::Combine(const Interval& other, double a, double b) {
  static const ProcTimeKind kFields[] = {Lost_time,    Execution_time, Insuff_parallelism_usr,
                                         Insuff_parallelism_sys, Communication, Idle,
                                         CPU_time,     CPU_time_usr,   CPU_time_sys};
  int n = GetCurrentProcCount();
  for (int i = 0; i < n && i < static_cast<int>(procs_.size()) &&
                  i < static_cast<int>(other.procs_.size());
       ++i)
    for (ProcTimeKind k : kFields) procs_[i][k] = a * procs_[i][k] + b * other.procs_[i][k];
}

bool IntervalExecGreater(const Interval* a, const Interval* b) {
  // The comparison is strict, so equal times give false both ways, as the standard sorts require;
  // sorting with it puts the longest interval first.
  return b->GetExecTime() < a->GetExecTime();
}

}  // namespace txm::predlib
