// Intervals: timed regions of a modelled run with per-processor times.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "predlib/proc_times.h"
#include "predlib/time_kinds.h"

namespace txm::predlib {

// Interval types.
enum IntervalType { kIntervalMain = 0, kIntervalSeq = 1, kIntervalPar = 2, kIntervalUser = 3 };

constexpr int kNoExpr = 2000000000;

// One timed region of a modelled run: per-processor times and, after
// Integrate, the totals of its whole subtree.
class Interval {
 public:
  explicit Interval(int level);
  // With a parent, the new interval (made with new) is owned by the parent.
  Interval(int line, const std::string& file, int type, int expr, Interval* parent);
  virtual ~Interval();
  Interval(const Interval&) = delete;
  Interval& operator=(const Interval&) = delete;

  void AddTime(int type, int proc, double delta);
  void AddSynch(int type, int proc, double delta);
  void AddTimeVariation(int type, int proc, double delta);
  void AddTimeAll(int type, double delta);
  void AddTimeVector(int type, std::vector<double> deltas);
  void CalcIdleAndImbalance();
  void Integrate();
  double GetProcTime(int proc, int kind) const;
  double GetTimeChecked(int kind) const;
  double GetExecTime() const { return totals_[Execution_time]; }
  void Combine(const Interval& other, double a, double b);
  void CopyTimes(const Interval& other) { Combine(other, 0, 1.0); }

  void WriteHtmlTree(std::ostream& os, int up, int next, int previous) const;
  void WriteHtml(std::ostream& os, int up, int next, int previous) const;

  int GetID() const { return id_; }
  int GetType() const { return type_; }
  int GetExpr() const { return expr_; }
  int GetLevel() const { return level_; }
  int GetCount() const { return count_; }
  void IncCount() { ++count_; }
  int GetLine() const { return line_; }
  const std::string& GetFile() const { return file_; }
  const std::string& GetTitle() const { return title_; }
  Interval* GetParent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Interval* GetChild(int i) const { return children_[i].get(); }
  double GetTotal(int kind) const { return totals_[kind]; }
  const ProcTimes& GetProcRecord(int proc) const { return procs_[proc]; }
  // Drops the per-processor records of an integrated interval of which only
  // the totals are read from now on: a finished prediction keeps tens of
  // thousands of loop intervals it never reads again. Afterwards the
  // interval has no processor of its own.
  void ReleaseRecords() { std::vector<ProcTimes>().swap(procs_); }
  int GetProcCount() const { return static_cast<int>(procs_.size()); }

  // Operation counters.
  int IO_ops = 0;
  int Reduction_ops = 0;
  int Shadow_ops = 0;
  int Remote_ops = 0;
  int Redistribution_ops = 0;

 private:
  ProcTimes& Record(int proc);
  void CheckProductive() const;

  // Kinds 0..40 are the totals of the records, 41..45 the integrated values.
  std::array<double, kProcTimeFields + kIntegratedValues> totals_{};
  int type_ = kIntervalMain;
  int expr_ = kNoExpr;
  int level_ = 0;
  int count_ = 1;
  int line_ = 0;
  int id_ = 0;
  Interval* parent_ = nullptr;
  std::vector<std::unique_ptr<Interval>> children_;
  std::vector<ProcTimes> procs_;
  std::string file_;
  std::string title_;  // never set; the report prints it when it is
  double saved_cpu_usr_ = 0.0;
  double saved_insuff_usr_ = 0.0;
};

// Orders intervals by falling execution time.
bool IntervalExecGreater(const Interval* a, const Interval* b);

}  // namespace txm::predlib
